#include "waybill_book.h"

#include <algorithm>

namespace testserver {

std::int64_t WaybillBook::add(protocol::TMsg m)
{
    auto id = next_id_++;
    m.set_id(id);
    if (m.prior_msg_id() > 0)
        children_.emplace(m.prior_msg_id(), id);
    auto& stored = msgs_.emplace(id, std::move(m)).first->second;
    list_in_feeds(stored);
    return id;
}

void WaybillBook::replace(protocol::TMsg m)
{
    auto it = msgs_.find(m.id());
    if (it == msgs_.end())
        return;
    it->second = std::move(m);
    list_in_feeds(it->second);
}

const protocol::TMsg* WaybillBook::find(std::int64_t id) const
{
    auto it = msgs_.find(id);
    return it == msgs_.end() ? nullptr : &it->second;
}

void WaybillBook::list_in_feeds(const protocol::TMsg& m)
{
    std::vector<std::int32_t> cities{m.city_id(), m.city_id_end()};
    cities.insert(cities.end(), m.path_city_id.begin(), m.path_city_id.end());
    auto& listed = listed_in_[m.id()];
    for (auto city : cities) {
        bool known = std::any_of(listed.begin(), listed.end(), [&](const auto& l) { return l.first == city; });
        if (city <= 0 || known)
            continue;
        auto& feed = feeds_[city];
        listed.emplace_back(city, static_cast<std::int32_t>(feed.ids.size()));
        feed.ids.push_back(m.id());
    }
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
    for (auto f = feed.open.lower_bound(first); f != feed.open.end() && *f <= last && out.size() < count; ++f)
        out.push_back({*f, feed.ids[static_cast<std::size_t>(*f)]});
    return out;
}

std::size_t WaybillBook::feed_size(std::int32_t city) const
{
    auto it = feeds_.find(city);
    return it == feeds_.end() ? 0 : it->second.ids.size();
}

std::vector<const protocol::TMsg*> WaybillBook::family(std::int64_t id) const
{
    std::vector<const protocol::TMsg*> out;
    const auto* root = find(id);
    if (!root)
        return out;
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
    std::sort(out.begin() + 1, out.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
    return out;
}

} // namespace testserver
