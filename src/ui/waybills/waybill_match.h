#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace protocol {
class TClientMsg;
}

namespace ui {

// The criteria of a city search as the merge of newly arrived waybills tests them. The texts
// are views into the search frame's remembered criteria, so no string is built per waybill.
struct MsgCriteria {
    // 0: any waybill number.
    std::int64_t number = 0;
    std::string_view place;
    std::string_view address;
    // Alternatives: a waybill matches when its goods text holds any one of them.
    std::vector<std::string_view> words;
};

inline constexpr std::size_t max_keyword_words = 19;

// The words of s, separated by runs of spaces (other blanks belong to a word), at most max.
std::vector<std::string_view> split_words(std::string_view s, std::size_t max);

// A waybill number typed as the search criterion: its value, or 0 (no restriction) when the
// text is empty or not a whole number.
std::int64_t criterion_number(std::string_view id_str);

bool msg_match(const protocol::TClientMsg& m, const MsgCriteria& c);

} // namespace ui
