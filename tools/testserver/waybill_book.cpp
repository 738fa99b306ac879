/*
 * Stores waybills by number and keeps derived data in step with them: an encoded answer packet per
 * waybill, per-city feeds with open flow numbers, number-sorted lists by city and by station, and
 * links from split waybills to their legs. add and replace both route through file, which
 * re-encodes the waybill, extends the feeds and indexes, and updates open flags.
 * visit_newest_first and family read those structures back for searches and reads.
 */
#include "waybill_book.h"

#include "station_rules.h"

#include "protocol/commands.h"

#include <algorithm>
#include <stdexcept>

namespace testserver {
namespace {

// Only ASCII A to Z are lowered; every other byte, including any part of a multibyte character, is
// kept as it is.
std::string station_key(std::string_view name)
{
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

} // namespace

// Numbers come from a counter starting at 100001, so a waybill's number also orders it by age.
std::int64_t WaybillBook::add(protocol::TMsg m)
{
    auto id = next_id_++;
    m.set_id(id);
    // Only a positive prior number records a leg link; -1 and 0 mean none.
    if (m.prior_msg_id() > 0)
        children_.emplace(m.prior_msg_id(), id);
    file(msgs_.emplace(id, std::move(m)).first->second);
    return id;
}

void WaybillBook::replace(protocol::TMsg m)
{
    auto it = msgs_.find(m.id());
    if (it == msgs_.end())
        return;
    it->second = std::move(m);
    file(it->second);
}

// Encodes the waybill for its answers and brings the indexes up to date. A waybill only ever
// gains cities and stations, so the indexes only grow; a search checks its criteria anyway.
void WaybillBook::file(protocol::TMsg& m)
{
    // The command is set before encoding, so the stored packet always carries the feed answer
    // code.
    m.set_cmd(protocol::reply_msg);
    auto& packet = packets_[m.id()];
    packet.resize(m.serialised_size());
    // A partial write throws rather than leaving a truncated packet in place.
    if (m.save(packet) != packet.size())
        throw std::length_error("a waybill does not fit one packet");
    list_in_feeds(m);
    // A waybill is indexed under its publishing station, its first and last stop, and its
    // receiving station; when two of these are the same name, index stores it only once.
    for (auto station :
         {std::string_view(m.station()), first_stop(m.path()), std::string_view(m.station_to()), last_stop(m.path())})
        index(by_station_[station_key(station)], m);
}

// New waybills come last; an older one that reaches a new city or station is put in its place.
void WaybillBook::index(ByNumber& list, const protocol::TMsg& m)
{
    // Numbers only grow, so a new waybill lands at the end; lower_bound plus the equality test
    // keeps each list sorted and free of duplicates when replace files a waybill again.
    auto at =
        std::lower_bound(list.begin(), list.end(), m.id(), [](const auto* a, std::int64_t id) { return a->id() < id; });
    if (at == list.end() || (*at)->id() != m.id())
        list.insert(at, &m);
}

const protocol::TMsg* WaybillBook::find(std::int64_t id) const
{
    auto it = msgs_.find(id);
    return it == msgs_.end() ? nullptr : &it->second;
}

std::span<const std::uint8_t> WaybillBook::packet(std::int64_t id) const
{
    auto it = packets_.find(id);
    return it == packets_.end() ? std::span<const std::uint8_t>() : it->second;
}

void WaybillBook::list_in_feeds(const protocol::TMsg& m)
{
    // A city can appear several times here (say as start and as first path city); the listed check
    // files it once.
    std::vector<std::int32_t> cities{m.city_id(), m.city_id_end()};
    cities.insert(cities.end(), m.path_city_id.begin(), m.path_city_id.end());
    auto& listed = listed_in_[m.id()];
    for (auto city : cities) {
        // Cities 0 and below are never listed.
        bool known = std::any_of(listed.begin(), listed.end(), [&](const auto& l) { return l.first == city; });
        if (city <= 0 || known)
            continue;
        auto& feed = feeds_[city];
        // The flow number is the feed's size before the append: a city whose feed holds 3 waybills
        // gives the next one flow number 3.
        listed.emplace_back(city, static_cast<std::int32_t>(feed.ids.size()));
        feed.ids.push_back(m.id());
        index(by_city_[city], m);
    }
    // All cities the waybill was ever listed in are updated, so taking a waybill removes it from
    // every feed's open set, and the reverse puts it back.
    for (auto [city, flow] : listed) {
        auto& open = feeds_[city].open;
        if (m.is_deal())
            open.erase(flow);
        else
            open.insert(flow);
    }
}

std::vector<FeedEntry> WaybillBook::open_in_feed(std::int32_t city, std::int32_t first, std::int32_t last,
                                                 std::size_t count) const
{
    std::vector<FeedEntry> out;
    auto it = feeds_.find(city);
    if (it == feeds_.end())
        return out;
    const auto& feed = it->second;
    // Open set {2,5,8} with first 3, last 8 and count 1 gives just flow 5.
    for (auto f = feed.open.lower_bound(first); f != feed.open.end() && *f <= last && out.size() < count; ++f)
        out.push_back({*f, feed.ids[static_cast<std::size_t>(*f)]});
    return out;
}

std::size_t WaybillBook::feed_size(std::int32_t city) const
{
    auto it = feeds_.find(city);
    // Concluded waybills still count, since feed ids are never removed.
    return it == feeds_.end() ? 0 : it->second.ids.size();
}

void WaybillBook::visit_newest_first(const Narrowing& n, const std::function<void(const protocol::TMsg&)>& visit) const
{
    auto visit_ids = [&](const ByNumber* list) {
        if (list)
            for (auto it = list->rbegin(); it != list->rend(); ++it)
                visit(**it);
    };
    // Precedence is: nothing, then number, then station, then city, then a full scan.
    if (n.nothing)
        return;
    if (n.id) {
        if (const auto* m = find(*n.id))
            visit(*m);
    } else if (n.station) {
        auto it = by_station_.find(station_key(*n.station));
        visit_ids(it == by_station_.end() ? nullptr : &it->second);
    } else if (n.city > 0) {
        auto it = by_city_.find(n.city);
        visit_ids(it == by_city_.end() ? nullptr : &it->second);
    } else {
        // The map is ordered by number, so walking it in reverse is newest first.
        for (auto it = msgs_.rbegin(); it != msgs_.rend(); ++it)
            visit(it->second);
    }
}

std::vector<const protocol::TMsg*> WaybillBook::family(std::int64_t id) const
{
    std::vector<const protocol::TMsg*> out;
    const auto* root = find(id);
    if (!root)
        return out;
    // Depth-first over the leg links, using pending as a stack; seen keeps a waybill from being
    // added twice even if links repeat.
    std::vector<std::int64_t> pending{id};
    std::set<std::int64_t> seen{id};
    while (!pending.empty()) {
        auto at = pending.back();
        pending.pop_back();
        out.push_back(find(at));
        auto [first, last] = children_.equal_range(at);
        for (auto it = first; it != last; ++it)
            if (seen.insert(it->second).second)
                pending.push_back(it->second);
    }
    // The root stays first and the rest are put in number order: root 100001 with legs 100003 and
    // 100002 gives 100001, 100002, 100003.
    std::sort(out.begin() + 1, out.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
    return out;
}

} // namespace testserver
