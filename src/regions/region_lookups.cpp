/*
 * Answers lookups on a built directory: by code through the code dictionaries, and by name through
 * the name dictionaries after trimming the blanks from the name. Each list filler uses a Refill
 * guard, so the list is emptied and refilled under one update even when the key is unknown.
 */
#include "regions/region_directory.h"

#include "platform/string_list.h"
#include "platform/text.h"

namespace regions {
namespace {

// Gives the mapped pointer, or nullptr when the key is absent, so it fits only maps of pointers;
// the transparent hash lets Key be a string_view.
template <class Map, class Key> auto find_value(const Map& map, const Key& key) -> typename Map::mapped_type
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// Empties the list and holds its notifications, so that a bound control redraws once per fill.
class Refill {
public:
    explicit Refill(platform::StringList& list)
        : list_(list)
    {
        list_.begin_update();
        list_.clear();
    }
    // end_update runs on every way out of a filler, including the early return for an unknown key.
    ~Refill() { list_.end_update(); }
    Refill(const Refill&) = delete;
    Refill& operator=(const Refill&) = delete;

private:
    platform::StringList& list_;
};

} // namespace

AddressNames RegionDirectory::get_address_names(std::int32_t code) const
{
    const PAddressInformation row = find_value(address_dict_, code);
    if (!row)
        return {};
    AddressNames names{row->Name_Province, row->Name_City, row->Name_Countys};
    // A row without a city name shows its county name as the city and leaves the county empty; for
    // example, province P with county C gives P, C and an empty county.
    if (names.city.empty())
        std::swap(names.city, names.county);
    return names;
}

const TCityInformation* RegionDirectory::get_city(std::int32_t code) const
{
    return find_value(city_dict_, code);
}

const TProvinceInformation* RegionDirectory::get_province(std::int32_t code) const
{
    return find_value(province_dict_, code);
}

void RegionDirectory::get_xian_list(std::string_view key, platform::StringList& list) const
{
    // An unknown key still clears the list, because the guard is built after the lookup either
    // way.
    const TCityInformation* city = find_value(city_name_dict_, platform::trim_blanks(key));
    Refill refill(list);
    if (!city)
        return;
    for (const PAddressInformation row : city->items)
        list.add(row->Name_Countys, row);
}

void RegionDirectory::get_city_list(std::string_view province_name, platform::StringList& list) const
{
    const TProvinceInformation* province = find_value(province_name_dict_, platform::trim_blanks(province_name));
    Refill refill(list);
    if (!province)
        return;
    for (const auto& city : province->items)
        list.add(city->name, static_cast<const TCityInformation*>(city.get()));
}

void RegionDirectory::get_province_list(platform::StringList& list) const
{
    Refill refill(list);
    for (const auto& province : province_list_)
        list.add(province->name);
}

std::string RegionDirectory::get_city_name(std::int32_t code) const
{
    const TCityInformation* city = get_city(code);
    return city ? city->name : std::string();
}

std::string RegionDirectory::get_full_city_name(std::int32_t code) const
{
    const TCityInformation* city = get_city(code);
    return city ? city->parent_Province->name + city->name : std::string();
}

} // namespace regions
