/*
 * Finds routes by a depth-first walk over the stored station routes, starting at the query's start
 * station. Each branch ends when it reaches a station in the destination or runs out of legs.
 * Walker keeps one list of stops that each step extends and then cuts back, and one step counter
 * for the whole query. find_routes orders the results by distance, then by legs, and formats at
 * most twenty of them.
 */
#include "route_finder.h"

#include "text_util.h"

#include <algorithm>

namespace testserver {
namespace {

constexpr std::size_t max_answers = 20;
constexpr int max_legs_allowed = 10;
// Bounds the work one query may cost however many routes the users have stored.
constexpr std::size_t max_steps = 100000;

struct Stop {
    std::int32_t city = 0;
    std::string name;
};

struct Found {
    std::vector<Stop> stops;
    std::int64_t km = 0;
    int legs = 0;
};

class Walker {
public:
    Walker(const Store& store, const RouteQuery& q)
        : store_(store)
        , q_(q)
    {
    }

    std::vector<Found> run()
    {
        const auto* start = store_.station(q_.from);
        // A start name that is not among the stations still seeds the walk, with city 0, so only
        // routes whose start name matches it can leave.
        std::vector<Stop> stops{{start ? start->city : 0, start ? start->name : q_.from}};
        walk(stops, 0, 0);
        return std::move(found_);
    }

private:
    bool visited(const std::vector<Stop>& stops, std::string_view name) const
    {
        return std::any_of(stops.begin(), stops.end(), [&](const Stop& s) { return same_station(s.name, name); });
    }

    bool is_destination(const StationRoute& r) const
    {
        const auto* end = store_.station(r.end_name);
        auto city = end ? end->city : r.end_id;
        return city == q_.dest_city && (q_.dest_county == 0 || (end && end->county == q_.dest_county));
    }

    // Follows every route that leaves the last stop, or, when changing within a city is allowed
    // and the last stop was reached by a route, another station of the same city.
    void walk(std::vector<Stop>& stops, std::int64_t km, int legs)
    {
        if (legs >= q_.max_legs)
            return;
        const auto here = stops.back();
        for (const auto& r : store_.routes) {
            // The counter is never reset, so once the budget is spent every level of the recursion
            // returns and the answers found so far are kept.
            if (++steps_ > max_steps)
                return;
            bool from_here = same_station(r.start_name, here.name);
            // A change needs legs > 0, so the first leg always leaves the start station itself,
            // and the station changed to must not already be a stop.
            bool change = !from_here && q_.same_city_change && legs > 0 &&
                          store_.station_city(r.start_name, r.start_id) == here.city && !visited(stops, r.start_name);
            // Routes that end at a stop already on the path are skipped, which keeps the walk free
            // of loops.
            if ((!from_here && !change) || visited(stops, r.end_name))
                continue;
            auto mark = stops.size();
            if (change)
                stops.push_back({here.city, r.start_name});
            stops.push_back({store_.station_city(r.end_name, r.end_id), r.end_name});
            auto total = km + int_or_zero(r.mileage);
            // A branch ends at its first station in the destination, and routes on from there are
            // not followed.
            if (is_destination(r))
                found_.push_back({stops, total, legs + 1});
            else
                walk(stops, total, legs + 1);
            // Drops the end stop and any change stop pushed above, so the next route is tried from
            // the same path.
            stops.resize(mark);
        }
    }

    const Store& store_;
    const RouteQuery& q_;
    std::vector<Found> found_;
    std::size_t steps_ = 0;
};

// Example: stops (1, "A") and (2, "B") with 300 km give "1|A>2|B:300".
std::string route_line(const Found& f)
{
    std::string line;
    for (const auto& s : f.stops) {
        if (!line.empty())
            line += '>';
        line += std::to_string(s.city) + "|" + s.name;
    }
    return line + ":" + std::to_string(f.km);
}

} // namespace

std::vector<std::string> find_routes(const Store& store, const RouteQuery& q)
{
    auto bounded = q;
    // A limit of 0 becomes 1, and 15 becomes 10.
    bounded.max_legs = std::clamp(q.max_legs, 1, max_legs_allowed);
    auto found = Walker(store, bounded).run();
    // Equal distance and legs keep the order the walk found them in.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.km != b.km ? a.km < b.km : a.legs < b.legs; });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < found.size() && i < max_answers; ++i)
        lines.push_back(route_line(found[i]));
    return lines;
}

} // namespace testserver
