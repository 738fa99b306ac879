#pragma once

#include "protocol/msg.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace testserver {

// A waybill's place in a city's feed.
struct FeedEntry {
    std::int32_t flow_no = 0;
    std::int64_t id = 0;
};

// What a search can be narrowed to before its criteria are tried: one waybill number, the
// waybills at a station, or those of a city. Without any, every waybill is tried.
struct Narrowing {
    std::optional<std::int64_t> id;
    std::optional<std::string> station;
    std::int32_t city = 0;
    bool nothing = false; // the search can match no waybill at all
};

// Every waybill by its number, and each city's feed: the waybills that concern the city in the
// order they were listed there. A waybill's flow number in a city is its position in that
// city's feed, counted from 0. Waybills change only through replace(), so that the feeds, the
// search indexes and the encoded packets always agree with the waybills.
class WaybillBook {
public:
    // Files the waybill under the next number and lists it in the feeds of its cities.
    std::int64_t add(protocol::TMsg m);
    // Puts the changed waybill in place of the stored one with the same number; a route set
    // later lists it in the feeds of its new cities.
    void replace(protocol::TMsg m);

    const protocol::TMsg* find(std::int64_t id) const;
    // The waybill as a feed answer packet (code 2), encoded once when it was stored; empty for an
    // unknown number.
    std::span<const std::uint8_t> packet(std::int64_t id) const;

    // The city's open (not concluded) waybills whose flow numbers lie in [first, last], in flow
    // order, at most count of them.
    std::vector<FeedEntry> open_in_feed(std::int32_t city, std::int32_t first, std::int32_t last,
                                        std::size_t count) const;
    // How many waybills were ever listed in the city's feed.
    std::size_t feed_size(std::int32_t city) const;

    // Visits, newest first, every waybill that a search so narrowed might match (a superset:
    // the search still tries its criteria on each).
    void visit_newest_first(const Narrowing& n, const std::function<void(const protocol::TMsg&)>& visit) const;

    // Whether a waybill was published naming this one as the waybill it was split from.
    bool has_legs(std::int64_t id) const { return children_.contains(id); }
    // The waybill followed by every waybill split from it, directly or further down, by number.
    std::vector<const protocol::TMsg*> family(std::int64_t id) const;

    std::size_t size() const { return msgs_.size(); }
    const std::map<std::int64_t, protocol::TMsg>& all() const { return msgs_; }

private:
    struct Feed {
        std::vector<std::int64_t> ids; // by flow number
        std::set<std::int32_t> open;   // flow numbers of the waybills not yet concluded
    };
    // Waybills by number, oldest first; the stored waybills never move.
    using ByNumber = std::vector<const protocol::TMsg*>;

    void file(protocol::TMsg& m);
    void list_in_feeds(const protocol::TMsg& m);
    static void index(ByNumber& list, const protocol::TMsg& m);

    std::map<std::int64_t, protocol::TMsg> msgs_;
    std::unordered_map<std::int64_t, std::vector<std::uint8_t>> packets_;
    std::unordered_map<std::int32_t, Feed> feeds_;
    // Each waybill's cities with its flow number there.
    std::unordered_map<std::int64_t, std::vector<std::pair<std::int32_t, std::int32_t>>> listed_in_;
    std::unordered_map<std::int32_t, ByNumber> by_city_;
    // By station name in ASCII lower case: the waybills it publishes, sends, receives first or
    // last.
    std::unordered_map<std::string, ByNumber> by_station_;
    std::multimap<std::int64_t, std::int64_t> children_;
    std::int64_t next_id_ = 100001;
};

} // namespace testserver
