/*
 * Thin wrappers that pass each pick-list request unchanged to the shared region directory, which
 * fills the caller's list; the data module adds no filtering or joining of its own.
 */
#include "datamodule/region_lists.h"

#include "platform/string_list.h"
#include "regions/region_directory.h"

namespace datamodule {

void fill_province_list(platform::StringList& list)
{
    regions::region_directory().get_province_list(list);
}

void fill_city_list(std::string_view province_name, platform::StringList& list)
{
    regions::region_directory().get_city_list(province_name, list);
}

void fill_xian_list(std::string_view city_key, platform::StringList& list)
{
    regions::region_directory().get_xian_list(city_key, list);
}

} // namespace datamodule
