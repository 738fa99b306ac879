#pragma once

#include "platform/bytes.h"
#include "protocol/head_rec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace protocol {

// Writes the header of a new packet: id, code and a body length of 0.
void init_head(std::span<std::uint8_t> buffer, std::int64_t id, std::uint16_t code);

// Builds one packet in a caller's buffer: the header first, then each body field appended
// in order. A packet that does not fit the buffer, or whose body is longer than the
// header's 16-bit length can say, is refused by finish().
class PacketWriter {
public:
    PacketWriter(std::span<std::uint8_t> buffer, std::int64_t id, std::uint16_t code);

    void cmd_put_word(std::uint16_t v) { w_.put(v); }
    void cmd_put_int(std::int32_t v) { w_.put(v); }
    void cmd_put_int64(std::int64_t v) { w_.put(v); }
    void cmd_put_double(double v) { w_.put(v); }
    void cmd_put_str(std::string_view utf8);

    // Sets the header's length and returns the packet's size, 12 + length.
    std::optional<std::size_t> finish();

private:
    std::span<std::uint8_t> buffer_;
    platform::ByteWriter w_;
};

// A buffer of the largest packet size, one per thread, for building packets to copy out.
std::span<std::uint8_t> packet_scratch();

// Runs a builder on a buffer of the largest packet size and returns the packet's bytes;
// empty when the builder refused. The bytes are copied out of the scratch buffer so that a
// packet holds only its own size, however many are kept.
template <class Build> std::vector<std::uint8_t> build_packet(Build&& build)
{
    auto scratch = packet_scratch();
    auto size = build(scratch);
    return {scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(size.value_or(0))};
}

// A reader of one packet's body, bounded by the header's length; none when the bytes do not
// hold the whole packet.
std::optional<platform::ByteReader> body_reader(std::span<const std::uint8_t> packet);

// The first four bytes of a packet: the sequence number a result answers.
std::uint32_t packet_seq(std::span<const std::uint8_t> packet);

} // namespace protocol
