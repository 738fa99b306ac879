#include "protocol/waybill_states.h"

#include "platform/text.h"

#include <iterator>

namespace protocol {

namespace {

constexpr StepRule rules[] = {
    {WaybillStep::deal, step_code_deal, "成交确认"},
    {WaybillStep::approve_transfer, state_transfer_approved, "同意中转"},
    {WaybillStep::receive, state_received, "已收件"},
    {WaybillStep::depart, state_departed, "已出发"},
    {WaybillStep::arrive, state_arrived, "已到达"},
    {WaybillStep::deliver, state_delivered, "已派件"},
};

// step_rule indexes the table by the step.
constexpr bool rules_in_step_order()
{
    for (std::size_t i = 0; i < std::size(rules); ++i)
        if (static_cast<std::size_t>(rules[i].step) != i)
            return false;
    return true;
}
static_assert(rules_in_step_order());

struct Move {
    std::int32_t from;
    bool at_station_to; // which end of the leg takes the step
    WaybillStep step;
};

// Who moves a concluded leg on: the destination approves a transfer, registers the arrival
// and the delivery; the departure station receives the goods and dispatches them.
constexpr Move moves[] = {
    {state_wait_transfer, true, WaybillStep::approve_transfer},
    {state_concluded, false, WaybillStep::receive},
    {state_received, false, WaybillStep::depart},
    {state_departed, true, WaybillStep::arrive},
    {state_arrived, true, WaybillStep::deliver},
};

} // namespace

bool names_none(std::string_view text)
{
    return !text.empty() && text.front() == '_';
}

const StepRule& step_rule(WaybillStep step)
{
    return rules[static_cast<std::size_t>(step)];
}

std::optional<WaybillStep> next_step(const TMsg& m, std::string_view station, std::int32_t user_city)
{
    if (!m.is_deal()) {
        if (!names_none(m.path()) || m.city_id() == user_city)
            return WaybillStep::deal;
        return std::nullopt;
    }
    for (const auto& move : moves) {
        if (move.from != m.statue())
            continue;
        const auto& leg_station = move.at_station_to ? m.station_to() : m.station_from();
        // Station names are typed by people: Latin letters may differ in case, nothing else may.
        if (platform::equal_ignoring_ascii_case(leg_station, station))
            return move.step;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace protocol
