#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace protocol {

#pragma pack(push, 1)
struct THead_Rec {
    std::int64_t id;
    std::uint16_t cmd;
    std::uint16_t len; // body bytes after the header
};
#pragma pack(pop)

static_assert(sizeof(THead_Rec) == 12);

inline constexpr std::size_t head_size = sizeof(THead_Rec);
inline constexpr std::size_t max_packet_size = head_size + 0xFFFF;

// The header at the start of bytes, or none when fewer than 12 bytes are there.
std::optional<THead_Rec> read_head(std::span<const std::uint8_t> bytes);

// One whole packet at the start of bytes (header and its full body), or none when the
// bytes end before the packet does.
std::optional<std::span<const std::uint8_t>> first_packet(std::span<const std::uint8_t> bytes);

} // namespace protocol
