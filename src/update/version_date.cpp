#include "update/version_date.h"

namespace update {
namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool is_version_date(std::string_view text)
{
    if (text.size() != 10)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i == 4 || i == 7 ? text[i] != '-' : !is_digit(text[i]))
            return false;
    return true;
}

} // namespace update
