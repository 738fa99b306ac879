#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace regions {
class RegionDirectory;
}

namespace testserver {

// The division names as the client's screens write them: a city is named by its province's
// name directly followed by the city's name.
class PlaceNames {
public:
    explicit PlaceNames(const regions::RegionDirectory& directory);

    // The city whose province name + city name is the text.
    std::optional<std::int32_t> city_by_name(std::string_view province_and_city) const;
    // The county of the city with that name.
    std::optional<std::int32_t> county_by_name(std::int32_t city, std::string_view county) const;
    // The city of a county or city code; 0 for an unknown code.
    std::int32_t city_of(std::int32_t code) const;
    // Province, city and county names joined as a place text, each left out when it repeats
    // the part before it.
    std::string place_text(std::int32_t code) const;

private:
    const regions::RegionDirectory* directory_;
    std::unordered_map<std::string, std::int32_t> city_by_name_;
    std::unordered_map<std::int32_t, std::int32_t> city_of_;
};

} // namespace testserver
