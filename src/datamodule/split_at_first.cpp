/*
 * Splits a text in two at the first occurrence of a separator.
 */
#include "datamodule/split_at_first.h"

namespace datamodule {

SplitText split_at_first(std::string_view text, std::string_view separator)
{
    // An empty separator counts as not found, since find would match it at 0; "a=b=c" with "="
    // gives "a" and "b=c".
    auto p = separator.empty() ? std::string_view::npos : text.find(separator);
    if (p == std::string_view::npos)
        return {std::string(text), {}};
    return {std::string(text.substr(0, p)), std::string(text.substr(p + separator.size()))};
}

} // namespace datamodule
