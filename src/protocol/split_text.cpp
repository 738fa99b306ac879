/*
 * Splits text at every separator and keeps empty pieces. With ",", "a,,b" gives a, an empty piece
 * and b, and "a," gives a and an empty piece; empty text gives no pieces.
 */
#include "protocol/split_text.h"

namespace protocol {

std::vector<std::string> split_text(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    for (;;) {
        auto at = text.find(separator);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + separator.size());
    }
}

} // namespace protocol
