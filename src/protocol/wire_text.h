#pragma once

#include "platform/bytes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace protocol {

// A text on the wire: a 16-bit byte count, then that many GBK bytes, no terminator.
// Texts longer than 65,535 GBK bytes cannot be described by the count and fail the writer.
void put_text(platform::ByteWriter& w, std::string_view utf8);
// Texts that lie back to back in all, each ending at the offset ends gives, put one after
// another as put_text puts each.
void put_texts(platform::ByteWriter& w, std::string_view all, std::span<const std::uint32_t> ends);
std::string get_text(platform::ByteReader& r);
// Texts, as many as ends holds, from the start of bytes one after another into out, which must
// have room for three bytes per byte of bytes; each one's end, counted from out, goes to ends
// and bytes is left with what follows them. The texts whose bit is set in trimmed lose their
// leading and trailing bytes of value 32 or below. Returns the end of what was written, or
// nullptr when bytes end inside the texts or right after them.
char* get_texts(std::span<const std::uint8_t>& bytes, char* out, std::span<std::uint32_t> ends, std::uint32_t trimmed);

// A fixed-width GBK field as UTF-8, without leading and trailing bytes of value 32 or below.
std::string fixed_field_text(const char* field, std::size_t size);

} // namespace protocol
