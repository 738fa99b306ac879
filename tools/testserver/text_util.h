#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace testserver {

// Station names as the client compares them: two empty texts are equal, an empty and a
// non-empty one differ, otherwise ASCII letters match without regard to case.
bool same_station(std::string_view a, std::string_view b);

// A whole decimal integer with an optional sign, nothing else around it.
std::optional<std::int64_t> parse_int(std::string_view s);
// parse_int of the trimmed text, or 0.
std::int64_t int_or_zero(std::string_view s);

bool contains(std::string_view hay, std::string_view needle);

// True when the text holds any of the characters.
bool has_any_of(std::string_view text, std::string_view chars);

} // namespace testserver
