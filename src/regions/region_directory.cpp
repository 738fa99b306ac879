/*
 * Loads the built-in region rows into an owning list and a code dictionary, then derives the tree
 * from them in order: provinces, then cities found by province name, then counties found by the
 * province-plus-city key. The tree and the name dictionaries hold raw pointers into the rows, so
 * load_address_table resets the whole object before loading.
 */
#include "regions/region_directory.h"

#include "regions/region_rows.h"

#include <stdexcept>
#include <utility>

namespace regions {
namespace {

// The municipalities list their counties under this group instead of a city.
constexpr std::string_view county_group = "县";

// Exactly one name gives 2, so a county row without a city name counts as a city; a county-group
// row has both names and gets 3, though add_cities makes it a city.
int level_of(const std::string& city, const std::string& county)
{
    if (!city.empty() && !county.empty())
        return 3;
    if (city.empty() && county.empty())
        return 1;
    return 2;
}

bool is_province_row(const TAddressInformation& row)
{
    return row.Name_City.empty() && row.Name_Countys.empty();
}

// A city row, or a municipality's county that has no city row above it.
bool is_city_row(const TAddressInformation& row)
{
    const bool has_city = !row.Name_City.empty();
    const bool has_county = !row.Name_Countys.empty();
    // For example, a row whose city name is the county group and which has a county name becomes a
    // city named after that county.
    return has_city != has_county || (has_county && row.Name_City == county_group);
}

bool is_county_under_city(const TAddressInformation& row)
{
    // A county-group row has already been made a city, so it is never listed under one.
    return !row.Name_City.empty() && !row.Name_Countys.empty() && row.Name_City != county_group;
}

[[noreturn]] void fail_build(const TAddressInformation& row, std::string_view what)
{
    throw std::logic_error("region " + std::to_string(row.id) + ": " + std::string(what));
}

} // namespace

RegionDirectory RegionDirectory::built_in()
{
    RegionDirectory directory;
    directory.load_address_table();
    directory.build_address_tree();
    return directory;
}

void RegionDirectory::load_address_table()
{
    // The tree points into the rows, so it must not outlive them.
    *this = RegionDirectory();
    // A repeated code in the table throws from add_address, leaving the rows loaded before it and
    // no tree.
    const auto rows = region_rows();
    address_list_.reserve(rows.size());
    address_dict_.reserve(rows.size());
    for (const RegionRow& row : rows)
        add_address(row.code, std::string(row.province), std::string(row.city), std::string(row.county), row.longitude,
                    row.latitude, 0);
}

const TAddressInformation& RegionDirectory::add_address(std::int32_t id, std::string province, std::string city,
                                                        std::string county, double longitude, double latitude,
                                                        std::int32_t id_ex)
{
    if (address_dict_.contains(id))
        throw std::logic_error("region " + std::to_string(id) + " is already in the table");
    const int level = level_of(city, county);
    auto row = std::make_unique<TAddressInformation>(TAddressInformation{
        id, std::move(province), std::move(city), std::move(county), longitude, latitude, level, id_ex});
    // Each row is its own allocation, so the dictionary's pointer and the returned reference
    // survive the list growing.
    address_list_.push_back(std::move(row));
    address_dict_.emplace(id, address_list_.back().get());
    return *address_list_.back();
}

void RegionDirectory::build_address_tree()
{
    // The rows and address_dict_ are kept; a missing parent throws with the tree only partly
    // built.
    province_list_.clear();
    province_dict_.clear();
    province_name_dict_.clear();
    city_dict_.clear();
    city_name_dict_.clear();
    add_provinces();
    add_cities();
    add_counties();
}

void RegionDirectory::add_provinces()
{
    for (const auto& row : address_list_) {
        if (!is_province_row(*row))
            continue;
        auto province = std::make_unique<TProvinceInformation>();
        province->id = row->id;
        province->name = row->Name_Province;
        province->p_address = row.get();
        // A later row with the same name replaces the earlier one in the name dictionary, while
        // both stay in the list.
        province_dict_.insert_or_assign(province->id, province.get());
        province_name_dict_.insert_or_assign(province->name, province.get());
        province_list_.push_back(std::move(province));
    }
}

void RegionDirectory::add_cities()
{
    for (const auto& row : address_list_) {
        if (!is_city_row(*row))
            continue;
        const auto parent = province_name_dict_.find(row->Name_Province);
        if (parent == province_name_dict_.end())
            fail_build(*row, "its province has no row");
        TProvinceInformation& province = *parent->second;
        auto city = std::make_unique<TCityInformation>();
        city->id = row->id;
        city->name = row->Name_Countys.empty() ? row->Name_City : row->Name_Countys;
        city->p_address = row.get();
        city->parent_Province = &province;
        city_dict_.insert_or_assign(city->id, city.get());
        // add_counties builds the same key from a county's province and city names; for example,
        // province A and city B give AB.
        city_name_dict_.insert_or_assign(province.name + city->name, city.get());
        province.items.push_back(std::move(city));
    }
}

void RegionDirectory::add_counties()
{
    std::string key;
    for (const auto& row : address_list_) {
        if (!is_county_under_city(*row))
            continue;
        key.assign(row->Name_Province).append(row->Name_City);
        const auto city = city_name_dict_.find(key);
        if (city == city_name_dict_.end())
            fail_build(*row, "its city has no row");
        city->second->items.push_back(row.get());
    }
}

// Kept to the very end: freeing its thousands of rows would only make the program's exit
// slower, and the system takes the memory back anyway.
const RegionDirectory& region_directory()
{
    // A build failure throws out of the static's initialization, so the next call tries the build
    // again.
    static const RegionDirectory* const directory = new RegionDirectory(RegionDirectory::built_in());
    return *directory;
}

} // namespace regions
