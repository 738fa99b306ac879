#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace protocol {
class TClientMsg;
}

namespace ui {

// The two waybills a transfer is split into at the station that approves it: the concluded
// leg up to this station, and the open rest of the route from here on.
struct SplitLegs {
    std::unique_ptr<protocol::TClientMsg> first;
    std::unique_ptr<protocol::TClientMsg> second;
};

// None when the route has fewer than two stations, names or codes, to split at.
std::optional<SplitLegs> make_split_legs(const protocol::TClientMsg& shown);

// Sets the type, state, next city and end stations that a waybill's route calls for:
// three or more stations make a transfer waiting at its second station, two a direct waybill.
void apply_route_rule(protocol::TClientMsg& m);

// The first leg of shown's split when the rest of the route was never published, found among
// the waybills split from shown; none when shown was not split or both its legs stand.
std::optional<std::int64_t> first_leg_without_rest(const protocol::TClientMsg& shown,
                                                   const std::vector<protocol::TClientMsg*>& sub_msg);

// What the user is told after a split: the numbers of the legs that were published.
QString split_result_text(std::optional<std::int64_t> first_id, std::optional<std::int64_t> second_id);

} // namespace ui
