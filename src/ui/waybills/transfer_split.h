#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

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

// None unless the route has three or more stations, names and codes: a shorter route has no
// station between its ends to split at. here_county is the county of the approving station,
// where the first leg ends and the rest begins; the legs name it when it lies in the city of
// that station, else only the city. Each leg's history begins with its own publishing.
std::optional<SplitLegs> make_split_legs(const protocol::TClientMsg& shown, std::int32_t here_county);

// Sets the type, state, next city and end stations that a waybill's route calls for:
// three or more stations make a transfer waiting at its second station, two a direct waybill.
void apply_route_rule(protocol::TClientMsg& m);

// How far the split of a transfer went, as the waybills split from it show.
struct SplitProgress {
    // The leg up to the approving station, once published.
    std::optional<std::int64_t> first_leg;
    // Whether the rest of the route was published after it.
    bool rest = false;
};

// Reads the split of shown from sub_msg, the waybills split from it. Only a transfer of three or
// more stations is split: any other waybill has no split, whatever names it as its prior.
SplitProgress split_progress(const protocol::TClientMsg& shown, std::span<const protocol::TClientMsg> sub_msg);

// Whether station may approve shown's transfer now: shown is a concluded transfer whose leg
// ends at station, waiting there, or approved there with the rest of its route still unpublished.
bool transfer_approval_offered(const protocol::TClientMsg& shown, const SplitProgress& progress,
                               std::string_view station);

// What the user is told after a split whose every publish was answered: the numbers of the legs
// that were published.
QString split_result_text(std::optional<std::int64_t> first_id, std::optional<std::int64_t> second_id);

} // namespace ui
