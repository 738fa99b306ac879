/*
 * Turns readable hex text into bytes for tests, keeping only hex digits and pairing them in order.
 */
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// "07 00 | 0A" -> bytes; spaces and bars are ignored.
inline std::vector<std::uint8_t> hex(const std::string& text)
{
    std::vector<std::uint8_t> out;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    // Digits go in pairs, and an odd last digit is dropped, so "0A7" gives the one byte 0x0A.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace test_support
