/*
 * Splits typed keywords into words, reads a typed waybill number, and tests a waybill against the
 * resulting criteria. Every set criterion must hold: the number exactly, place and address as
 * substrings of the destination city and receiver address, and at least one keyword in the goods
 * text.
 */
#include "ui/waybills/waybill_match.h"

#include "protocol/client_msg.h"

#include <algorithm>
#include <charconv>

namespace ui {

std::vector<std::string_view> split_words(std::string_view s, std::size_t max)
{
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    // Words beyond max are dropped along with the rest of s.
    while (words.size() < max) {
        pos = s.find_first_not_of(' ', pos);
        if (pos == std::string_view::npos)
            break;
        // The last word has no space after it, so find gives npos and the minimum clamps it to the
        // end; "a  b" gives "a" and "b".
        std::size_t end = std::min(s.find(' ', pos), s.size());
        words.push_back(s.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

std::int64_t criterion_number(std::string_view id_str)
{
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(id_str.data(), id_str.data() + id_str.size(), value);
    // Text with anything after the digits, leading blanks, or a value out of range gives 0, so
    // "12x" sets no restriction.
    if (ec != std::errc() || end != id_str.data() + id_str.size())
        return 0;
    return value;
}

// UTF-8 is self-synchronising, so a byte-wise search never matches from the middle of a
// character.
bool msg_match(const protocol::TClientMsg& m, const MsgCriteria& c)
{
    // A negative criterion fails the test above and restricts nothing, the same as 0.
    if (c.number > 0 && m.id() != c.number)
        return false;
    if (!c.place.empty() && m.tocity1().find(c.place) == std::string::npos)
        return false;
    if (!c.address.empty() && m.recaddr().find(c.address) == std::string::npos)
        return false;
    if (c.words.empty())
        return true;
    return std::ranges::any_of(c.words, [&](std::string_view w) { return m.msg().find(w) != std::string::npos; });
}

} // namespace ui
