#pragma once

#include "place_names.h"
#include "protocol/msg.h"
#include "protocol/requests.h"
#include "waybill_book.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

// The criteria of a waybill search (request 6), except its number range.
class WaybillQuery {
public:
    explicit WaybillQuery(const protocol::SearchMsgRequest& q);
    bool matches(const protocol::TMsg& m) const;
    Narrowing narrowing() const;

private:
    enum class Side { any, sent, received };
    bool state_matches(const protocol::TMsg& m) const;
    bool own_matches(const protocol::TMsg& m) const;

    std::int32_t city_ = 0;
    bool own_ = false;
    Side side_ = Side::any;
    std::string station_;
    std::vector<std::string> places_; // each must occur in the receiver's place
    std::string address_;             // must occur in the receiver's address
    std::vector<std::string> words_;  // any one must occur in the goods text
    std::optional<std::int64_t> number_;
    bool number_given_ = false;
    bool open_only_ = false;
    std::vector<std::int32_t> states_; // concluded waybills in these states; empty: any state
};

// The criteria of the search by places (request 4), except its number range.
class PlaceQuery {
public:
    PlaceQuery(const protocol::SearchRequest& q, const PlaceNames& places);
    bool matches(const protocol::TMsg& m) const;
    Narrowing narrowing() const { return {std::nullopt, std::nullopt, q_->a_city_id}; }

private:
    const protocol::SearchRequest* q_;
    const PlaceNames* places_;
};

// Whether the waybill concerns the city: it is sent from there, goes there next, or passes by.
bool concerns_city(const protocol::TMsg& m, std::int32_t city);

} // namespace testserver
