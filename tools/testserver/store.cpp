/*
 * Keeps the server's stations, accounts and routes in plain vectors and finds them by linear scan,
 * returning pointers into those vectors or null when nothing matches. Route keys come from a
 * counter that add_route advances, so every stored route gets a distinct key. user_record renders
 * an account, together with the city and county of its station, as the text a login answers with.
 */
#include "store.h"

#include "protocol/record_fields.h"
#include "text_util.h"

#include <algorithm>
#include <utility>

namespace testserver {

// The key goes last, after the six route fields in declaration order.
std::string StationRoute::line() const
{
    return protocol::join_record(
        {std::to_string(start_id), start_name, std::to_string(end_id), end_name, mileage, time, std::to_string(key)});
}

const Station* Store::station(std::string_view name) const
{
    // Station names compare ASCII case-insensitively, so "Ab" finds a station stored as "AB". When
    // two names compare equal, the first in the vector wins.
    auto it =
        std::find_if(stations.begin(), stations.end(), [&](const Station& s) { return same_station(s.name, name); });
    return it == stations.end() ? nullptr : &*it;
}

const Account* Store::account_by_code(std::string_view code) const
{
    auto it = std::find_if(accounts.begin(), accounts.end(), [&](const Account& a) { return a.code == code; });
    return it == accounts.end() ? nullptr : &*it;
}

const Account* Store::account_by_id(std::int32_t id) const
{
    auto it = std::find_if(accounts.begin(), accounts.end(), [&](const Account& a) { return a.id == id; });
    return it == accounts.end() ? nullptr : &*it;
}

std::int32_t Store::city_of(const Account& a) const
{
    const auto* s = station(a.station);
    return s ? s->city : 0;
}

std::int32_t Store::station_city(std::string_view name, std::int32_t fallback) const
{
    const auto* s = station(name);
    return s ? s->city : fallback;
}

// Any key already in r is overwritten: from last_route_key 0 the first route gets 1, the next 2.
// The returned reference points into routes and stays valid only until the next push_back
// reallocates the vector.
StationRoute& Store::add_route(StationRoute r)
{
    r.key = ++last_route_key;
    routes.push_back(std::move(r));
    return routes.back();
}

std::string user_record(const Account& a, const Station* station)
{
    // An unknown station (null) yields city and county 0 rather than a missing line.
    const std::pair<const char*, std::string> lines[] = {
        {"User_id", std::to_string(a.id)},
        {"User_name", a.code},
        {"User_petname", a.petname},
        {"User_realname", a.station},
        {"User_cityid", std::to_string(station ? station->city : 0)},
        {"User_addressid", std::to_string(station ? station->county : 0)},
        {"User_state", a.state},
        {"User_type", a.type},
        {"User_addr", a.addr},
        {"User_corp", a.corp},
        {"User_tel", a.tel},
        {"User_moveno", a.mobile},
        {"User_tel3", a.tel3},
        {"User_tel4", a.tel4},
        {"user_begintime", a.begin_time},
        {"user_endtime", a.end_time},
        {"user_sex", a.sex},
    };
    std::string text;
    // The separator goes between lines only, so the text ends with the last value and no CR LF.
    for (const auto& [name, value] : lines) {
        if (!text.empty())
            text += "\r\n";
        text += name;
        text += '=';
        text += value;
    }
    return text;
}

} // namespace testserver
