/*
 * Serves the data-action request. The action name selects a handler from a fixed table, and the
 * handler's Answer goes out as a notify carrying the line count, one data packet per line, then a
 * result with ok, the count and the text. Station and route actions read and edit the store's
 * stations and routes. The operator, driver and car actions reach the matching RecordBook through
 * BookActions. Edits need a login, and route edits reach only routes starting at the user's own
 * station.
 */
#include "handlers.h"
#include "platform/text.h"
#include "protocol/record_fields.h"
#include "text_util.h"

#include "protocol/commands.h"
#include "protocol/requests.h"

#include <functional>
#include <map>

namespace testserver {
namespace {

// A record line longer than this is refused, so that every list line fits one packet.
constexpr std::size_t max_line = 4000;
// Route searches stop collecting lines after this many matching routes.
constexpr std::size_t max_route_search = 100;
// Characters that would break a record line, or a station in the route query's lines.
constexpr std::string_view line_breakers = "\t\r\n";
constexpr std::string_view name_breakers = "\t\r\n|>:";

// When ok is false the result carries 0 and the log shows "refused"; refused() builds such an
// Answer with no lines.
struct Answer {
    std::vector<std::string> lines; // one data packet each
    std::string text;               // the result's text, appended by the client after the lines
    bool ok = true;
};

using Action = std::function<Answer(Context&, const protocol::DataActionRequest&)>;

Answer refused(std::string text)
{
    return {{}, std::move(text), false};
}

Answer get_station(Context& ctx, const protocol::DataActionRequest& q)
{
    // An empty county name stands for every county of the city (county 0). A name the city doesn't
    // have gives nullopt and so no lines at all.
    auto city = static_cast<std::int32_t>(int_or_zero(q.p1));
    auto county_name = platform::trim_blanks(q.p2);
    auto county = county_name.empty() ? std::optional<std::int32_t>(0) : ctx.places.county_by_name(city, county_name);
    Answer a;
    for (const auto& s : ctx.store.stations)
        if (s.city == city && county && (*county == 0 || s.county == *county))
            a.lines.push_back(s.name + "\t" + std::to_string(s.city));
    return a;
}

Answer get_station_path(Context& ctx, const protocol::DataActionRequest& q)
{
    Answer a;
    for (const auto& r : ctx.store.routes)
        if (same_station(r.start_name, platform::trim_blanks(q.p1)))
            a.lines.push_back(r.line());
    return a;
}

// Matches the route's key as decimal text, but only among routes starting at the user's station,
// so another station's key reads as missing.
StationRoute* own_route(Context& ctx, const Account& user, std::string_view key)
{
    for (auto& r : ctx.store.routes)
        if (std::to_string(r.key) == key && same_station(r.start_name, user.station))
            return &r;
    return nullptr;
}

Answer set_station_path(Context& ctx, const protocol::DataActionRequest& q)
{
    const auto* user = ctx.user();
    if (!user)
        return refused("保存失败：请先登录");
    if (!same_station(platform::trim_blanks(q.p1), user->station))
        return refused("保存失败：只能修改本站的路线");
    auto fields = protocol::record_fields(q.p3);
    // A route line must split into exactly seven fields; field 6 is the key, which is empty for a
    // new route.
    if (fields.size() != 7 || q.p3.size() > max_line)
        return refused("保存失败：路线格式不正确");
    auto key = platform::trim_blanks(fields[6]);
    if (q.p2 == "delete") {
        auto* route = own_route(ctx, *user, key);
        if (!route)
            return refused("删除失败：路线不存在");
        // Turns the pointer back into an index to erase the route; the pointer is not used
        // afterwards.
        ctx.store.routes.erase(ctx.store.routes.begin() + (route - ctx.store.routes.data()));
        return {{}, "删除成功"};
    }
    if (q.p2 != "save")
        return refused("保存失败：不支持的操作");
    auto end_name = std::string(platform::trim_blanks(fields[3]));
    auto time = std::string(platform::trim_blanks(fields[5]));
    if (end_name.empty() || has_any_of(end_name, name_breakers) || has_any_of(time, line_breakers))
        return refused("保存失败：站名或时间含有不能使用的字符");
    auto mileage = std::to_string(int_or_zero(fields[4]));
    // An empty key adds a new route from the user's station, taking the city from that station, or
    // 0 when the station is not found.
    if (key.empty()) {
        const auto* home = ctx.store.station(user->station);
        ctx.store.add_route({0, home ? home->city : 0, user->station, static_cast<std::int32_t>(int_or_zero(fields[2])),
                             end_name, mileage, time});
        return {{}, "保存成功"};
    }
    auto* route = own_route(ctx, *user, key);
    if (!route)
        return refused("保存失败：路线不存在");
    // Editing an existing route changes only mileage and time; the end station is checked above
    // but is not written to the route.
    route->mileage = mileage;
    route->time = time;
    return {{}, "保存成功"};
}

// A search text "city TAB station": the city's code (empty for any) and a part of the name.
struct PlaceAndStation {
    std::optional<std::int32_t> city;
    std::string station;
};

// Example: "12\tNorth" gives city 12 and name "North", "\tNorth" gives any city, and text without
// a TAB is all name.
PlaceAndStation place_and_station(std::string_view text)
{
    auto tab = text.find('\t');
    if (tab == std::string_view::npos)
        return {std::nullopt, std::string(platform::trim_blanks(text))};
    auto city = platform::trim_blanks(text.substr(0, tab));
    return {city.empty() ? std::nullopt : std::optional<std::int32_t>(int_or_zero(city)),
            std::string(platform::trim_blanks(text.substr(tab + 1)))};
}

template <class Match> Answer search_routes(Context& ctx, Match matches)
{
    Answer a;
    // Once the cap is reached the loop still runs but adds nothing, so the first max_route_search
    // matches in store order are returned.
    for (const auto& r : ctx.store.routes)
        if (a.lines.size() < max_route_search && matches(r))
            a.lines.push_back(r.line());
    return a;
}

Answer search_path(Context& ctx, const protocol::DataActionRequest& q)
{
    auto from = platform::trim_blanks(q.p1);
    auto to = platform::trim_blanks(q.p2);
    return search_routes(
        ctx, [&](const StationRoute& r) { return contains(r.start_name, from) && contains(r.end_name, to); });
}

Answer search_path_ex(Context& ctx, const protocol::DataActionRequest& q)
{
    auto from = place_and_station(q.p1);
    auto to = place_and_station(q.p2);
    return search_routes(ctx, [&](const StationRoute& r) {
        // The city of each end of the route is looked up from its name and id on every match test.
        auto start_city = ctx.store.station_city(r.start_name, r.start_id);
        auto end_city = ctx.store.station_city(r.end_name, r.end_id);
        return (!from.city || *from.city == start_city) && contains(r.start_name, from.station) &&
               (!to.city || *to.city == end_city) && contains(r.end_name, to.station);
    });
}

// The list, save and delete of one kind of per-user record.
struct BookActions {
    // Member pointer to the store's RecordBook this instance serves, so one struct covers
    // operators, drivers and cars.
    RecordBook Store::*book;

    Answer list(Context& ctx, const protocol::DataActionRequest& q) const
    {
        // Without a login, or for another user's id, the Answer is empty yet ok, so the client
        // gets zero lines rather than a refusal.
        const auto* user = ctx.user();
        // A user sees only their own records.
        if (!user || int_or_zero(q.p1) != user->id)
            return {};
        return {(ctx.store.*book).lines(user->id), {}};
    }
    Answer save(Context& ctx, const protocol::DataActionRequest& q) const
    {
        const auto* user = ctx.user();
        if (!user)
            return refused("保存失败：请先登录");
        if (q.p1.size() > max_line)
            return refused("保存失败：记录过长");
        auto saved = (ctx.store.*book).save(user->id, q.p1, q.p2);
        return {{}, saved.text, saved.ok};
    }
    Answer remove(Context& ctx, const protocol::DataActionRequest& q) const
    {
        const auto* user = ctx.user();
        if (!user)
            return refused("删除失败：请先登录");
        if (!(ctx.store.*book).remove(user->id, platform::trim_blanks(q.p1)))
            return refused("删除失败：记录不存在");
        return {{}, "删除成功"};
    }
};

const std::map<std::string, Action, std::less<>>& actions()
{
    // These are static, so the references captured by the Action lambdas stay valid for the
    // program's life; the table is built once, on the first call.
    static const BookActions opers{&Store::operators}, drivers{&Store::drivers}, cars{&Store::cars};
    auto list = [](const BookActions& b) -> Action { return [&b](auto& c, const auto& q) { return b.list(c, q); }; };
    auto save = [](const BookActions& b) -> Action { return [&b](auto& c, const auto& q) { return b.save(c, q); }; };
    auto remove = [](const BookActions& b) -> Action {
        return [&b](auto& c, const auto& q) { return b.remove(c, q); };
    };
    static const std::map<std::string, Action, std::less<>> table{
        {"get_station", get_station},
        {"get_station_path", get_station_path},
        {"set_station_path", set_station_path},
        {"search_path", search_path},
        {"search_path_ex", search_path_ex},
        {"search_oper_list", list(opers)},
        {"save_oper", save(opers)},
        {"del_oper", remove(opers)},
        {"search_driver_list", list(drivers)},
        {"save_driver", save(drivers)},
        {"del_driver", remove(drivers)},
        {"search_car_list", list(cars)},
        {"save_car", save(cars)},
        {"del_car", remove(cars)},
    };
    return table;
}

} // namespace

std::optional<std::string> on_data_action(Context& ctx, Packet p)
{
    auto q = protocol::read_request_data_action(p);
    if (!q)
        return std::nullopt;
    auto it = actions().find(q->action);
    // An unknown action answers refused with no lines, and the notify and the result are still
    // sent.
    auto a = it == actions().end() ? refused("不支持的操作") : it->second(ctx, *q);
    // The notify announces the line count before the lines, and the result repeats that count
    // after them.
    ctx.out.notify(protocol::notify_data_action, static_cast<std::int32_t>(a.lines.size()));
    for (const auto& line : a.lines)
        ctx.out.data_line(q->action, line + "\r\n");
    ctx.out.result(protocol::cmd_data_action, a.ok ? 1 : 0, static_cast<std::int64_t>(a.lines.size()), a.text);
    // Only the action's name: the parameters may carry an operator's password.
    return "data action " + q->action + ": " + (a.ok ? std::to_string(a.lines.size()) + " lines" : "refused");
}

} // namespace testserver
