/*
 * Turns the client's two search requests into predicates over waybills. WaybillQuery parses a
 * search once in its constructor; narrowing() tells the book which index to walk and matches()
 * then checks each visited waybill against every criterion. PlaceQuery checks place, goods and
 * phone criteria and reads its request and place names through pointers, so both must outlive it.
 */
#include "waybill_search.h"

#include "platform/text.h"
#include "platform/text_split.h"
#include "station_rules.h"
#include "text_util.h"

#include <algorithm>

namespace testserver {
namespace {

// The state filter names the client's status boxes send, with the state each stands for; "已成交"
// is every concluded state without a name of its own.
constexpr std::int32_t any_other_state = -1;
const std::pair<std::string_view, std::int32_t> state_names[] = {
    {"待同意中转", state_wait_transfer}, {"已同意中转", state_transfer_approved},
    {"已派件", state_delivered},         {"已出发", state_departed},
    {"已到达", state_arrived},           {"已收件", state_received},
    {"已成交", any_other_state},
};

bool named_state(std::int32_t statue)
{
    return std::any_of(std::begin(state_names), std::end(state_names),
                       [&](const auto& n) { return n.second == statue; });
}

} // namespace

bool concerns_city(const protocol::TMsg& m, std::int32_t city)
{
    // A city concerns a waybill when it is the start, the end or any city on its path.
    return m.city_id() == city || m.city_id_end() == city ||
           std::find(m.path_city_id.begin(), m.path_city_id.end(), city) != m.path_city_id.end();
}

WaybillQuery::WaybillQuery(const protocol::SearchMsgRequest& q)
    : city_(q.city_id)
    , own_(q.is_mymsg)
    , station_(platform::trim_blanks(q.my_station))
    , address_(platform::trim_blanks(q.to[3]))
{
    // Only the first three place boxes are place filters; the fourth is the address.
    for (std::size_t i = 0; i < 3; ++i)
        if (auto place = platform::trim_blanks(q.to[i]); !place.empty())
            places_.emplace_back(place);
    // Empty words from repeated spaces are dropped, so "a  b" gives two words.
    for (auto& w : platform::split_text(q.keyword, " "))
        if (!w.empty())
            words_.push_back(w);
    auto id_text = platform::trim_blanks(q.id_str);
    // Number text that does not parse leaves number_ empty, and narrowing then matches nothing.
    number_given_ = !id_text.empty();
    number_ = parse_int(id_text);

    std::string_view statue = q.statue;
    // The optional prefix picks the side for own searches; the rest is a ';'-separated list of
    // state names.
    if (statue.starts_with("send;")) {
        side_ = Side::sent;
        statue.remove_prefix(5);
    } else if (statue.starts_with("receive;")) {
        side_ = Side::received;
        statue.remove_prefix(8);
    }
    for (const auto& name : platform::split_text(statue, ";")) {
        if (name == "未成交")
            open_only_ = true;
        // This name clears any states read so far and stops the reading, so later names are
        // ignored.
        if (name == "全部") {
            states_.clear();
            break;
        }
        for (const auto& [n, code] : state_names)
            if (name == n)
                states_.push_back(code);
    }
}

bool WaybillQuery::state_matches(const protocol::TMsg& m) const
{
    // The open-only name rejects every taken waybill regardless of the other states.
    if (open_only_ && m.is_deal())
        return false;
    if (states_.empty())
        return true;
    // Named states exist only for taken waybills, so an open one never matches a state list.
    if (!m.is_deal())
        return false;
    // A state without its own name is tested as the catch-all code.
    auto code = named_state(m.statue()) ? m.statue() : any_other_state;
    return std::find(states_.begin(), states_.end(), code) != states_.end();
}

// A waybill is sent by the first station of its route; one without a route by the station
// that published it, until a taker gives it a route of its own.
bool WaybillQuery::own_matches(const protocol::TMsg& m) const
{
    // The sending station is the route's first stop, or the publisher while there is no route; the
    // receiving station is the station_to or, with a route, its last stop.
    bool sent = same_station(has_route(m) ? first_stop(m.path()) : m.station(), station_);
    bool received =
        same_station(m.station_to(), station_) || (has_route(m) && same_station(last_stop(m.path()), station_));
    switch (side_) {
    case Side::sent: return sent;
    case Side::received: return received;
    case Side::any: return sent || received;
    }
    return false;
}

Narrowing WaybillQuery::narrowing() const
{
    Narrowing n;
    // A number beats an own search, which beats a city; city 0 leaves the narrowing empty and the
    // book scans every waybill.
    if (number_given_) {
        n.id = number_;
        n.nothing = !number_;
    } else if (own_) {
        n.station = station_;
    } else {
        n.city = city_;
    }
    return n;
}

bool WaybillQuery::matches(const protocol::TMsg& m) const
{
    // An own search checks the station instead of the city; city 0 means any city.
    if (own_ ? !own_matches(m) : (city_ > 0 && !concerns_city(m, city_)))
        return false;
    if (number_given_ && number_ != m.id())
        return false;
    if (!state_matches(m))
        return false;
    // Every given place must be in the end place text, while any single keyword in the message is
    // enough.
    for (const auto& place : places_)
        if (!contains(m.tocity1(), place))
            return false;
    if (!address_.empty() && !contains(m.recaddr(), address_))
        return false;
    return words_.empty() ||
           std::any_of(words_.begin(), words_.end(), [&](const auto& w) { return contains(m.msg(), w); });
}

// Only pointers are kept, so the request and the place names must outlive the query.
PlaceQuery::PlaceQuery(const protocol::SearchRequest& q, const PlaceNames& places)
    : q_(&q)
    , places_(&places)
{
}

bool PlaceQuery::matches(const protocol::TMsg& m) const
{
    auto place_matches = [&](const std::array<protocol::Place, 3>& wanted, std::int32_t city, std::int32_t address,
                             std::string_view text) {
        // An entry with no id and no name is ignored, and if all three are ignored the side
        // matches.
        bool any_given = false;
        for (const auto& p : wanted) {
            auto name = platform::trim_blanks(p.name);
            if (p.id <= 0 && name.empty())
                continue;
            any_given = true;
            // An entry's id may name the city, the county, or the county's city; with no id only
            // the name counts, and an empty name is found in any text.
            bool id_ok = p.id <= 0 || p.id == city || p.id == address || p.id == places_->city_of(address);
            if (id_ok && contains(text, name))
                return true;
        }
        return !any_given;
    };
    if (q_->a_city_id > 0 && !concerns_city(m, q_->a_city_id))
        return false;
    if (!place_matches(q_->from, m.city_id(), m.address_id_send(), m.fromcity1()) ||
        !place_matches(q_->to, m.city_id_end(), m.address_id_receive(), m.tocity1()))
        return false;
    // The goods text may match either the message or the goods name.
    auto goods = platform::trim_blanks(q_->msg);
    if (!goods.empty() && !contains(m.msg(), goods) && !contains(m.goodsname(), goods))
        return false;
    auto tel = platform::trim_blanks(q_->tel);
    // The phone may match the sender's or the receiver's number.
    return tel.empty() || contains(m.sendtel(), tel) || contains(m.rectel(), tel);
}

} // namespace testserver
