#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The value of a text that is a decimal whole number and nothing else: an optional minus sign,
// digits, no blanks and no plus sign. None for anything else, including a number out of
// Int's range; callers that want "the number or 0" say value_or(0).
template <std::integral Int = std::int32_t> std::optional<Int> whole_number(std::string_view text)
{
    Int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace platform
