#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// One route of the server's route reply: its stations in order and its distance.
struct RouteLine {
    // "路程" + distance + "公里: " + the names joined by "->".
    std::string display;
    // The station names joined by "->".
    std::string names;
    // The stations' city codes joined by ",".
    std::string city_ids;
};

// Reads the reply of a route query: one route a line, the stations "id|name" separated by ">",
// then ":" and the distance as the server wrote it. A line without ":" has no distance; a
// station without "|" is all id and no name.
std::vector<RouteLine> read_route_lines(std::string_view reply);

} // namespace ui
