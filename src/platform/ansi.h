#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The ANSI code page of the wire and of the settings file: GBK (code page 936).
// Characters the target cannot represent, and bytes that are not valid in the source,
// become '?'.
std::string utf8_to_ansi(std::string_view utf8);
std::string ansi_to_utf8(std::string_view ansi);

// The same conversions without a string of their own, for the codec. The GBK form goes to
// out, which must have room for utf8.size() bytes (no character's GBK form is longer than
// its UTF-8 form), and the count written is returned. The UTF-8 form goes to out, which must
// have room for three bytes per byte of ansi.
std::size_t utf8_to_ansi(std::string_view utf8, char* out);
std::size_t ansi_to_utf8(std::string_view ansi, char* out);
// The byte count of utf8's GBK form.
std::size_t ansi_length(std::string_view utf8);

// UTF-16 (little- or big-endian bytes) to UTF-8 and back, for files with a byte-order mark.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian);
std::string utf8_to_utf16(std::string_view utf8, bool big_endian);

} // namespace platform
