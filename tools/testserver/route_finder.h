#pragma once

#include "store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testserver {

struct RouteQuery {
    std::string from;              // the start station
    std::int32_t dest_city = 0;    // the destination city
    std::int32_t dest_county = 0;  // its county, 0 for the whole city
    int max_legs = 1;              // the most station routes one answer strings together
    bool same_city_change = false; // may a route go on from another station of the same city
};

// The routes from the start station to a station in the destination, shortest first, each as
// its stops "city|name" joined by ">", then ":" and the distance in kilometres.
std::vector<std::string> find_routes(const Store& store, const RouteQuery& q);

} // namespace testserver
