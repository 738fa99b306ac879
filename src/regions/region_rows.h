#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace regions {

// One administrative division as the program carries it in its image; an empty name is an
// empty view.
struct RegionRow {
    std::int32_t code;
    std::string_view province;
    std::string_view city;
    std::string_view county;
    double longitude;
    double latitude;
};

// The built-in table in code order, generated from data/regions.tsv at build time.
std::span<const RegionRow> region_rows();

} // namespace regions
