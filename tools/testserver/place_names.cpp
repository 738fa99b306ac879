/*
 * Builds two lookups from the region directory at construction: province-plus-city names to city
 * codes, and city or county codes to their city. county_by_name and place_text ask the directory
 * itself, which must outlive this object.
 */
#include "place_names.h"

#include "regions/region_directory.h"

namespace testserver {

PlaceNames::PlaceNames(const regions::RegionDirectory& directory)
    : directory_(&directory)
{
    for (const auto& province : directory.province_list()) {
        for (const auto& city : province->items) {
            // The key is the two names joined with no separator, and on a duplicate key emplace
            // keeps the first.
            city_by_name_.emplace(province->name + city->name, city->id);
            city_of_.emplace(city->id, city->id);
            for (const auto* county : city->items)
                city_of_.emplace(county->id, city->id);
        }
    }
}

std::optional<std::int32_t> PlaceNames::city_by_name(std::string_view province_and_city) const
{
    auto it = city_by_name_.find(std::string(province_and_city));
    if (it == city_by_name_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::int32_t> PlaceNames::county_by_name(std::int32_t city, std::string_view county) const
{
    const auto* c = directory_->get_city(city);
    if (!c)
        return std::nullopt;
    for (const auto* row : c->items)
        if (row->Name_Countys == county)
            return row->id;
    return std::nullopt;
}

std::int32_t PlaceNames::city_of(std::int32_t code) const
{
    auto it = city_of_.find(code);
    return it == city_of_.end() ? 0 : it->second;
}

std::string PlaceNames::place_text(std::int32_t code) const
{
    auto names = directory_->get_address_names(code);
    std::string text = names.province;
    // Drops names that repeat, e.g. a province and city both named "X" with county "Y" give "XY".
    if (names.city != names.province)
        text += names.city;
    if (!names.county.empty() && names.county != names.city)
        text += names.county;
    return text;
}

} // namespace testserver
