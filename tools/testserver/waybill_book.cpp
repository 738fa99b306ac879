#include "waybill_book.h"

#include <algorithm>

namespace testserver {

std::int64_t WaybillBook::add(protocol::TMsg m)
{
    auto id = next_id_++;
    m.set_id(id);
    if (m.prior_msg_id() > 0)
        children_.emplace(m.prior_msg_id(), id);
    msgs_.emplace(id, std::move(m));
    list_in_feeds(id);
    return id;
}

protocol::TMsg* WaybillBook::find(std::int64_t id)
{
    auto it = msgs_.find(id);
    return it == msgs_.end() ? nullptr : &it->second;
}

const protocol::TMsg* WaybillBook::find(std::int64_t id) const
{
    auto it = msgs_.find(id);
    return it == msgs_.end() ? nullptr : &it->second;
}

void WaybillBook::list_in_feeds(std::int64_t id)
{
    const auto* m = find(id);
    if (!m)
        return;
    std::vector<std::int32_t> cities{m->city_id(), m->city_id_end()};
    cities.insert(cities.end(), m->path_city_id.begin(), m->path_city_id.end());
    auto& listed = listed_in_[id];
    for (auto city : cities) {
        if (city > 0 && listed.insert(city).second)
            feeds_[city].push_back(id);
    }
}

const std::vector<std::int64_t>& WaybillBook::feed(std::int32_t city) const
{
    static const std::vector<std::int64_t> none;
    auto it = feeds_.find(city);
    return it == feeds_.end() ? none : it->second;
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
