/*
 * Splits a byte stream into packets using the 12-byte header at its start, whose len field counts
 * the body bytes that follow.
 */
#include "protocol/head_rec.h"

#include <cstring>

namespace protocol {

std::optional<THead_Rec> read_head(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < head_size)
        return std::nullopt;
    THead_Rec head;
    std::memcpy(&head, bytes.data(), head_size);
    return head;
}

std::optional<std::span<const std::uint8_t>> first_packet(std::span<const std::uint8_t> bytes)
{
    auto head = read_head(bytes);
    // Cannot underflow: a header was read, so at least 12 bytes exist. A header with len 5 needs
    // 17 bytes.
    if (!head || bytes.size() - head_size < head->len)
        return std::nullopt;
    return bytes.first(head_size + head->len);
}

} // namespace protocol
