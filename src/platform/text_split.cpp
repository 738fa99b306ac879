/*
 * Splits text into pieces by shrinking a view as each piece is copied out.
 */
#include "platform/text_split.h"

namespace platform {

std::vector<std::string> split_text(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    for (;;) {
        // An empty separator never matches, so the whole text is one piece; "a,,b" on "," gives
        // "a", "", "b", and "a," gives "a", "".
        auto at = separator.empty() ? std::string_view::npos : text.find(separator);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + separator.size());
    }
}

std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        auto end = text.find_first_of("\r\n");
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        // "a\r\nb\n" gives "a", "b", while "a\n\nb" keeps its empty middle line.
        text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return lines;
}

} // namespace platform
