/*
 * Thin text helpers over the platform library: case-insensitive station comparison, integer
 * parsing and substring tests.
 */
#include "text_util.h"

#include "platform/text.h"
#include "platform/whole_number.h"

namespace testserver {

bool same_station(std::string_view a, std::string_view b)
{
    return platform::equal_ignoring_ascii_case(a, b);
}

std::optional<std::int64_t> parse_int(std::string_view s)
{
    // Only one leading '+' is dropped before parsing, so "+12" parses as 12.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    return platform::whole_number<std::int64_t>(s);
}

std::int64_t int_or_zero(std::string_view s)
{
    // Blanks are trimmed first, so " 7 " gives 7; text that does not parse gives 0.
    return parse_int(platform::trim_blanks(s)).value_or(0);
}

bool contains(std::string_view hay, std::string_view needle)
{
    return hay.find(needle) != std::string_view::npos;
}

bool has_any_of(std::string_view text, std::string_view chars)
{
    return text.find_first_of(chars) != std::string_view::npos;
}

} // namespace testserver
