#pragma once

#include "protocol/msg.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace testserver {

// State codes of a waybill.
enum State : std::int32_t {
    state_concluded = 0,
    state_wait_transfer = 11,
    state_transfer_approved = 12,
    state_delivered = 100,
    state_departed = 101,
    state_arrived = 102,
    state_received = 103,
};

// The deal step, in the same numbering as the state steps.
inline constexpr std::int32_t step_deal = 0;
// Added to the state code of a concluded waybill in a status refresh answer.
inline constexpr std::int64_t concluded_offset = 10000;

// A station or route text that begins with "_" means there is none; an empty text counts.
bool has_route(const protocol::TMsg& m);

// The one step that the user of a station in a city may take on the waybill: the state code it
// leads to, or step_deal for taking the waybill. None when the user may take no step. The
// server decides with the same rule that the client uses to offer its buttons.
std::optional<std::int32_t> allowed_step(const protocol::TMsg& m, std::string_view station,
                                         std::int32_t user_city);

// The value a status refresh reports for the waybill.
std::int64_t state_value(const protocol::TMsg& m);

// Stamps the time field that belongs to the state the waybill just reached.
void stamp_state_time(protocol::TMsg& m, double now);

} // namespace testserver
