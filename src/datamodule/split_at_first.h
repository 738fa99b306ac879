#pragma once

#include <string>
#include <string_view>

namespace datamodule {

struct SplitText {
    std::string left;
    std::string right;
};

// Splits at the first occurrence of separator; without one (or with an empty separator)
// the whole text is the left part and the right part is empty.
SplitText split_at_first(std::string_view text, std::string_view separator);

} // namespace datamodule
