#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testserver {

// Cuts text at every occurrence of sep, keeping empty pieces; an empty text gives one empty piece.
std::vector<std::string> split(std::string_view text, std::string_view sep);

// The fields of a record line: each field is followed by a TAB, so the TAB that ends the last
// field yields no further field. A line without a final TAB keeps its last piece.
std::vector<std::string> split_fields(std::string_view line);

// A record line: every field followed by a TAB.
std::string join_fields(const std::vector<std::string>& fields);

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
