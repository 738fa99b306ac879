#pragma once

#include <string>
#include <string_view>

namespace platform {

// The ANSI code page of the wire and of the settings file: GBK (code page 936).
// Characters the target cannot represent, and bytes that are not valid in the source,
// become '?'.
std::string utf8_to_ansi(std::string_view utf8);
std::string ansi_to_utf8(std::string_view ansi);

// UTF-16 (little- or big-endian bytes) to UTF-8 and back, for files with a byte-order mark.
std::string utf16_to_utf8(std::string_view bytes, bool big_endian);
std::string utf8_to_utf16(std::string_view utf8, bool big_endian);

} // namespace platform
