#pragma once

#include "platform/bytes.h"

#include <string>
#include <string_view>

namespace protocol {

// A text on the wire: a 16-bit byte count, then that many GBK bytes, no terminator.
// Texts longer than 65,535 GBK bytes cannot be described by the count and fail the writer.
void put_text(platform::ByteWriter& w, std::string_view utf8);
std::string get_text(platform::ByteReader& r);
// The same, into a string that keeps its capacity.
void get_text(platform::ByteReader& r, std::string& out);
// The same, written at out, which must have room for three bytes per byte left in r; returns
// the end of what was written.
char* get_text(platform::ByteReader& r, char* out);

// A fixed-width GBK field as UTF-8, without leading and trailing bytes of value 32 or below.
std::string fixed_field_text(const char* field, std::size_t size);

} // namespace protocol
