#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace platform {

// Without leading and trailing characters up to U+0020. In UTF-8 each such character is a
// single byte and no byte of a longer character is that small, so trimming bytes is safe.
inline std::string_view trim_blanks(std::string_view s)
{
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Equal when only the case of the ASCII letters A to Z differs; every other character must
// match exactly (UTF-8 bytes of longer characters are all 0x80 or above).
inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return fold(x) == fold(y); });
}

} // namespace platform
