/*
 * Waybill rules the handlers share: whether a route exists, the end stations of a route text, the
 * one step a station's user may take, the status number reported, and which timestamp a new state
 * fills.
 */
#include "station_rules.h"

namespace testserver {

bool has_route(const protocol::TMsg& m)
{
    return !protocol::names_none(m.path());
}

std::string_view first_stop(std::string_view path)
{
    // With no "->", find gives npos and substr keeps the whole text, so "A" is its own first stop;
    // "A->B->C" gives "A".
    return path.substr(0, path.find("->"));
}

std::string_view last_stop(std::string_view path)
{
    auto at = path.rfind("->");
    // Skips the two characters of "->": "A->B->C" gives "C".
    return at == std::string_view::npos ? path : path.substr(at + 2);
}

std::optional<std::int32_t> allowed_step(const protocol::TMsg& m, std::string_view station, std::int32_t user_city)
{
    const auto step = protocol::next_step(m, station, user_city);
    if (!step)
        return std::nullopt;
    return protocol::step_rule(*step).code;
}

std::int64_t state_value(const protocol::TMsg& m)
{
    // A concluded deal adds concluded_offset, so one number carries both the state and whether the
    // deal is done.
    return m.statue() + (m.is_deal() ? concluded_offset : 0);
}

void stamp_state_time(protocol::TMsg& m, double now)
{
    auto& rec = m.mutable_rec();
    switch (m.statue()) {
    case state_transfer_approved: rec.time_ready_for_tran = now; break;
    case state_received: rec.time_pickup = now; break;
    case state_departed: rec.time_send = now; break;
    case state_arrived: rec.time_arrive = now; break;
    case state_delivered: rec.time_receive = now; break;
    // States without a time field leave the record unchanged.
    default: break;
    }
}

} // namespace testserver
