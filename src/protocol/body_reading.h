#pragma once

#include "platform/bytes.h"
#include "protocol/packet_writer.h"

#include <optional>
#include <span>

namespace protocol {

// Reads a packet's body with read(ByteReader&) and keeps the result only when every field
// lay inside the packet.
template <class Read>
auto read_body(std::span<const std::uint8_t> packet, Read read)
    -> std::optional<decltype(read(std::declval<platform::ByteReader&>()))>
{
    auto r = body_reader(packet);
    if (!r)
        return std::nullopt;
    auto value = read(*r);
    if (!r->ok())
        return std::nullopt;
    return value;
}

} // namespace protocol
