#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Cuts text at every occurrence of separator and keeps empty pieces; an empty text gives no
// piece at all, so that "no route" and "one unnamed station" stay apart.
std::vector<std::string> split_text(std::string_view text, std::string_view separator);

// The lines of a text: CR LF, LF and CR each end a line, and a final line end opens no
// empty line, so an empty text has none.
std::vector<std::string> split_lines(std::string_view text);

} // namespace platform
