#pragma once

#include "protocol/msg.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace testserver {

// Every waybill by its number, and each city's feed: the waybills that concern the city in the
// order they were listed there. A waybill's flow number in a city is its position in that
// city's feed, counted from 0.
class WaybillBook {
public:
    // Files the waybill under the next number and lists it in the feeds of its cities.
    std::int64_t add(protocol::TMsg m);

    protocol::TMsg* find(std::int64_t id);
    const protocol::TMsg* find(std::int64_t id) const;

    // Lists the waybill in the feed of each city it concerns (its sending city, its next city
    // and the cities of its route) where it is not listed yet; a route set later adds cities.
    void list_in_feeds(std::int64_t id);
    const std::vector<std::int64_t>& feed(std::int32_t city) const;

    // The waybill followed by every waybill split from it, directly or further down, by number.
    std::vector<const protocol::TMsg*> family(std::int64_t id) const;

    const std::map<std::int64_t, protocol::TMsg>& all() const { return msgs_; }

private:
    std::map<std::int64_t, protocol::TMsg> msgs_;
    std::unordered_map<std::int32_t, std::vector<std::int64_t>> feeds_;
    std::unordered_map<std::int64_t, std::set<std::int32_t>> listed_in_;
    std::multimap<std::int64_t, std::int64_t> children_;
    std::int64_t next_id_ = 100001;
};

} // namespace testserver
