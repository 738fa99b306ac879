#pragma once

#include <cstdint>
#include <string>

namespace regions {

// One row of the region table; owned by the region directory, read-only once loaded.
struct TAddressInformation {
    std::int32_t id = 0;
    std::string Name_Province;
    std::string Name_City;
    std::string Name_Countys;
    double Longitude = 0;
    double latitude = 0;
    // 1 province, 2 city (or a county without city name), 3 county.
    std::int32_t level = 0;
    std::int32_t id_ex = 0;
};

using PAddressInformation = const TAddressInformation*;

} // namespace regions
