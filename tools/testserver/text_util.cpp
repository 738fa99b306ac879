#include "text_util.h"

#include "platform/text.h"
#include "platform/whole_number.h"

namespace testserver {

std::vector<std::string> split(std::string_view text, std::string_view sep)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; !sep.empty() && (at = text.find(sep, start)) != std::string_view::npos;
         start = at + sep.size())
        pieces.emplace_back(text.substr(start, at - start));
    pieces.emplace_back(text.substr(start));
    return pieces;
}

std::vector<std::string> split_fields(std::string_view line)
{
    auto fields = split(line, "\t");
    if (!line.empty() && line.back() == '\t')
        fields.pop_back();
    return fields;
}

std::string join_fields(const std::vector<std::string>& fields)
{
    std::string line;
    for (const auto& f : fields) {
        line += f;
        line += '\t';
    }
    return line;
}

bool same_station(std::string_view a, std::string_view b)
{
    return platform::equal_ignoring_ascii_case(a, b);
}

std::optional<std::int64_t> parse_int(std::string_view s)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    return platform::whole_number<std::int64_t>(s);
}

std::int64_t int_or_zero(std::string_view s)
{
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
