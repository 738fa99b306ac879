#pragma once

#include "regions/address_information.h"
#include "regions/region_tree.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
class StringList;
}

namespace regions {

// Names of a code as a place is shown: a county without city name shows as the city.
struct AddressNames {
    std::string province;
    std::string city;
    std::string county;
};

// Lets the name dictionaries be searched with a string_view, so a lookup allocates nothing.
struct TextKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

template <class T> using TextKeyMap = std::unordered_map<std::string, T, TextKeyHash, std::equal_to<>>;

// China's administrative divisions: the rows of the region table, the provinces that own their
// cities, and the lookups by code and by name. Read-only once built; every object handed out
// belongs to the directory and lives as long as it does.
class RegionDirectory {
public:
    RegionDirectory() = default;
    RegionDirectory(const RegionDirectory&) = delete;
    RegionDirectory& operator=(const RegionDirectory&) = delete;
    RegionDirectory(RegionDirectory&&) = default;
    RegionDirectory& operator=(RegionDirectory&&) = default;

    // A directory loaded from the table built into the program, tree and dictionaries built.
    static RegionDirectory built_in();

    // Replaces every row (and drops the tree) by the built-in table.
    void load_address_table();
    // Throws std::logic_error when the code is already present, leaving the table unchanged.
    const TAddressInformation& add_address(std::int32_t id, std::string province, std::string city, std::string county,
                                           double longitude, double latitude, std::int32_t id_ex);
    // Rebuilds provinces, cities and dictionaries from the rows. Throws std::logic_error when a
    // row names a province or city that has no row of its own.
    void build_address_tree();

    // Three empty names for an unknown code.
    AddressNames get_address_names(std::int32_t code) const;
    // Knows only the city-level codes; nullptr otherwise.
    const TCityInformation* get_city(std::int32_t code) const;
    // Knows only the province codes; nullptr otherwise.
    const TProvinceInformation* get_province(std::int32_t code) const;
    // The list fillers replace the whole list, in one update, and leave it empty for a key they
    // do not hold. Keys are trimmed of leading and trailing characters up to U+0020.
    // key is the province name followed by the city name; each county carries its row.
    void get_xian_list(std::string_view key, platform::StringList& list) const;
    // Each city carries its const TCityInformation*.
    void get_city_list(std::string_view province_name, platform::StringList& list) const;
    void get_province_list(platform::StringList& list) const;
    // Empty for anything but a city-level code.
    std::string get_city_name(std::int32_t code) const;
    // Province name followed by city name; empty for anything but a city-level code.
    std::string get_full_city_name(std::int32_t code) const;

    const std::vector<std::unique_ptr<TAddressInformation>>& address_list() const { return address_list_; }
    const std::unordered_map<std::int32_t, PAddressInformation>& address_dict() const { return address_dict_; }
    const std::vector<std::unique_ptr<TProvinceInformation>>& province_list() const { return province_list_; }
    const std::unordered_map<std::int32_t, const TCityInformation*>& city_dict() const { return city_dict_; }

private:
    void add_provinces();
    void add_cities();
    void add_counties();

    std::vector<std::unique_ptr<TAddressInformation>> address_list_;
    std::unordered_map<std::int32_t, PAddressInformation> address_dict_;
    std::vector<std::unique_ptr<TProvinceInformation>> province_list_;
    std::unordered_map<std::int32_t, const TProvinceInformation*> province_dict_;
    TextKeyMap<TProvinceInformation*> province_name_dict_;
    std::unordered_map<std::int32_t, const TCityInformation*> city_dict_;
    TextKeyMap<TCityInformation*> city_name_dict_;
};

// The program's directory, loaded and built from the built-in table on the first call and freed
// at exit. Call it once at start-up, before any window, so that no screen pays for the build.
const RegionDirectory& region_directory();

} // namespace regions
