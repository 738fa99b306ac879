/*
 * Parses a route reply into RouteLine records. platform::StringList splits the reply into lines.
 * Each line is cut at its first ":" into stations and distance, the stations are split at ">", and
 * each station is cut at its first "|" into id and name.
 */
#include "ui/pickers/route_lines.h"

#include "datamodule/split_at_first.h"
#include "platform/string_list.h"
#include "platform/text_split.h"

namespace ui {

namespace {

// No separator goes before the first part, and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

RouteLine read_route_line(std::string_view line)
{
    auto [stations, distance] = datamodule::split_at_first(line, ":");
    std::vector<std::string> names;
    std::vector<std::string> ids;
    for (const auto& station : platform::split_text(stations, ">")) {
        auto [id, name] = datamodule::split_at_first(station, "|");
        ids.push_back(std::move(id));
        names.push_back(std::move(name));
    }
    RouteLine route;
    route.names = joined(names, "->");
    route.city_ids = joined(ids, ",");
    // The distance is put in as written, without any check. For example, "1|A>2|B:35" gives names
    // "A->B", city_ids "1,2" and a display built on "35".
    route.display = "路程" + distance + "公里: " + route.names;
    return route;
}

} // namespace

std::vector<RouteLine> read_route_lines(std::string_view reply)
{
    platform::StringList lines;
    lines.set_text(reply);
    std::vector<RouteLine> routes;
    // There is exactly one route per reply line, so the vector is sized from the line count.
    routes.reserve(lines.count());
    for (std::size_t i = 0; i < lines.count(); ++i)
        routes.push_back(read_route_line(lines[i]));
    return routes;
}

} // namespace ui
