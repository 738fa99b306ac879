/*
 * Answers a route request. It looks up the destination city and county by name, asks the route
 * finder for routes from the trimmed start station, and sends as many lines as fit in one result,
 * with their count as its value. An unknown city skips the search and sends count 0 with an empty
 * text.
 */
#include "handlers.h"
#include "platform/text.h"
#include "platform/text_split.h"
#include "route_finder.h"

#include "platform/ansi.h"
#include "protocol/commands.h"
#include "protocol/requests.h"

#include <algorithm>

namespace testserver {
namespace {

// Leaves room in the result packet for its other fields.
constexpr std::size_t max_route_text = 60000;

} // namespace

std::optional<std::string> on_get_path(Context& ctx, Packet p)
{
    auto q = protocol::read_request_get_path(p);
    if (!q)
        return std::nullopt;
    // A province and city, then an optional county: the missing ones read as empty.
    auto dest = platform::split_text(q->s_to, "\t");
    // Padding to two pieces lets dest[1] be read when only a city was sent.
    dest.resize(std::max<std::size_t>(dest.size(), 2));
    RouteQuery query;
    query.from = std::string(platform::trim_blanks(q->s_from));
    query.max_legs = q->max_path;
    query.same_city_change = q->allow_same_city != 0;
    std::string text;
    std::size_t count = 0;
    if (auto city = ctx.places.city_by_name(platform::trim_blanks(dest[0]))) {
        query.dest_city = *city;
        auto county_name = platform::trim_blanks(dest[1]);
        auto county =
            county_name.empty() ? std::optional<std::int32_t>(0) : ctx.places.county_by_name(*city, county_name);
        // A county name that is not found becomes -1 rather than 0, so the search does not widen
        // to the whole city.
        query.dest_county = county.value_or(-1);
        for (const auto& line : find_routes(ctx.store, query)) {
            auto next = text.empty() ? line : text + "\r\n" + line;
            // Each line is measured in its converted form and added whole, and the first line that
            // would pass the limit ends the list, so count matches the lines in text.
            if (platform::utf8_to_ansi(next).size() > max_route_text)
                break;
            text = std::move(next);
            ++count;
        }
    }
    ctx.out.result(protocol::cmd_get_path, static_cast<std::int32_t>(count), 0, text);
    return "routes from " + query.from + ": " + std::to_string(count);
}

} // namespace testserver
