#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace datamodule {

// The value of a text that is a whole number and nothing else (settings and user record
// values); none for anything else, including a number out of range.
inline std::optional<std::int32_t> whole_number(std::string_view text)
{
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace datamodule
