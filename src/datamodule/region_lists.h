#pragma once

#include <string_view>

namespace platform {
class StringList;
}

namespace datamodule {

// Pick lists of the region directory; each replaces the whole list and leaves it empty
// for a name it does not know.
void fill_province_list(platform::StringList& list);
// Each city carries its const regions::TCityInformation*.
void fill_city_list(std::string_view province_name, platform::StringList& list);
// city_key is the province name directly followed by the city name; each county carries
// its row.
void fill_xian_list(std::string_view city_key, platform::StringList& list);

} // namespace datamodule
