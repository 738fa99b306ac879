#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// Cuts text at every occurrence of separator and keeps empty pieces; an empty text gives no
// piece at all, so that "no route" and "one unnamed station" stay apart.
std::vector<std::string> split_text(std::string_view text, std::string_view separator);

} // namespace protocol
