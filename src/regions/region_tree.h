#pragma once

#include "regions/address_information.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace regions {

struct TProvinceInformation;

// A city-level unit: a city row, or a county row of a municipality that has no city row above it.
struct TCityInformation {
    std::int32_t id = 0;
    std::string name;
    // Its county rows in code order; the rows belong to the directory.
    std::vector<PAddressInformation> items;
    PAddressInformation p_address = nullptr;
    const TProvinceInformation* parent_Province = nullptr;
};

struct TProvinceInformation {
    std::int32_t id = 0;
    std::string name;
    // Its cities in code order, owned by the province.
    std::vector<std::unique_ptr<TCityInformation>> items;
    PAddressInformation p_address = nullptr;
};

} // namespace regions
