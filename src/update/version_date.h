#pragma once

#include <string_view>

namespace update {

// Ten characters: four digits, "-", two digits, "-", two digits. Such versions order as texts.
bool is_version_date(std::string_view text);

} // namespace update
