/*
 * Builds a packet in place: the constructor writes the header with a zero length, body fields are
 * appended after it, and finish() patches in the real length. The readers take the body after the
 * header, bounded by that length, and take the sequence from the first four bytes.
 */
#include "protocol/packet_writer.h"

#include "protocol/wire_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace protocol {

void init_head(std::span<std::uint8_t> buffer, std::int64_t id, std::uint16_t code)
{
    THead_Rec head{id, code, 0};
    std::memcpy(buffer.data(), &head, head_size);
}

PacketWriter::PacketWriter(std::span<std::uint8_t> buffer, std::int64_t id, std::uint16_t code)
    : buffer_(buffer)
    , w_(buffer, head_size)
{
    // When the buffer is too short for a header, nothing is written to it and the writer is marked
    // failed.
    if (buffer.size() < head_size)
        w_.fail();
    else
        init_head(buffer, id, code);
}

void PacketWriter::cmd_put_str(std::string_view utf8)
{
    put_text(w_, utf8);
}

std::optional<std::size_t> PacketWriter::finish()
{
    std::size_t body = w_.position() - head_size;
    // With the 12-byte header that packet_writer.h states, a body of 8 bytes gives a length of 8
    // and a result of 20.
    if (w_.overflow() || body > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    auto len = static_cast<std::uint16_t>(body);
    std::memcpy(buffer_.data() + offsetof(THead_Rec, len), &len, sizeof len);
    return w_.position();
}

std::span<std::uint8_t> packet_scratch()
{
    // There is one vector per thread, and it is reused, so the next packet built on this thread
    // overwrites the span returned here.
    thread_local std::vector<std::uint8_t> scratch(max_packet_size);
    return scratch;
}

std::optional<platform::ByteReader> body_reader(std::span<const std::uint8_t> packet)
{
    auto whole = first_packet(packet);
    if (!whole)
        return std::nullopt;
    return platform::ByteReader(*whole, head_size);
}

std::uint32_t packet_seq(std::span<const std::uint8_t> packet)
{
    std::uint32_t seq = 0;
    // A packet shorter than four bytes sets only the bytes it has, and the rest of seq stays 0.
    std::memcpy(&seq, packet.data(), std::min(sizeof seq, packet.size()));
    return seq;
}

} // namespace protocol
