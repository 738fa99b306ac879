#pragma once

#include "protocol/msg.h"
#include "protocol/waybill_states.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace testserver {

using protocol::concluded_offset;
using protocol::state_arrived;
using protocol::state_concluded;
using protocol::state_delivered;
using protocol::state_departed;
using protocol::state_received;
using protocol::state_transfer_approved;
using protocol::state_wait_transfer;

// The deal step, in the same numbering as the state steps.
inline constexpr std::int32_t step_deal = protocol::step_code_deal;

// A station or route text that begins with "_" means there is none; an empty text counts.
bool has_route(const protocol::TMsg& m);

// The first and the last station of a route ("A->B->C"); an empty route gives empty names.
std::string_view first_stop(std::string_view path);
std::string_view last_stop(std::string_view path);

// The one step that the user of a station in a city may take on the waybill: the state code it
// leads to, or step_deal for taking the waybill. None when the user may take no step. The
// server decides with the same rule that the client uses to offer its buttons.
std::optional<std::int32_t> allowed_step(const protocol::TMsg& m, std::string_view station, std::int32_t user_city);

// The value a status refresh reports for the waybill.
std::int64_t state_value(const protocol::TMsg& m);

// Stamps the time field that belongs to the state the waybill just reached.
void stamp_state_time(protocol::TMsg& m, double now);

} // namespace testserver
