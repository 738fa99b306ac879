#pragma once

#include "protocol/msg.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace protocol {

// State codes of a waybill, as the server stores and sends them.
enum WaybillState : std::int32_t {
    state_concluded = 0,
    state_wait_transfer = 11,
    state_transfer_approved = 12,
    state_delivered = 100,
    state_departed = 101,
    state_arrived = 102,
    state_received = 103,
};

// Added to the state code of a concluded waybill in a status refresh answer.
inline constexpr std::int32_t concluded_offset = 10000;

// The steps a user may take on a waybill; each has one button on the waybill view.
enum class WaybillStep { deal, approve_transfer, receive, depart, arrive, deliver };

struct StepRule {
    WaybillStep step;
    std::int32_t code; // the state the step leads to; 0 for taking the waybill
    std::string_view caption;
};

// The step code that takes an unconcluded waybill.
inline constexpr std::int32_t step_code_deal = 0;

// The rule of one step.
const StepRule& step_rule(WaybillStep step);

// A route or station text that begins with "_" names none: such a waybill has no route yet.
bool names_none(std::string_view text);

// The one step that the user of a station in a city may take on the waybill, if any. Station
// and route texts that begin with "_" mean "none"; station names compare ignoring ASCII case.
std::optional<WaybillStep> next_step(const TMsg& m, std::string_view station, std::int32_t user_city);

} // namespace protocol
