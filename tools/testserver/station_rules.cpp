#include "station_rules.h"

#include "text_util.h"

namespace testserver {

bool has_route(const protocol::TMsg& m)
{
    return m.path().empty() || m.path().front() != '_';
}

std::optional<std::int32_t> allowed_step(const protocol::TMsg& m, std::string_view station,
                                         std::int32_t user_city)
{
    if (!m.is_deal()) {
        if (has_route(m) || m.city_id() == user_city)
            return step_deal;
        return std::nullopt;
    }
    struct Rule {
        std::int32_t from;
        bool at_leg_start; // the leg's start station takes the step, else its end station
        std::int32_t to;
    };
    static constexpr Rule rules[] = {
        {state_wait_transfer, false, state_transfer_approved},
        {state_concluded, true, state_received},
        {state_received, true, state_departed},
        {state_departed, false, state_arrived},
        {state_arrived, false, state_delivered},
    };
    for (const auto& r : rules) {
        if (m.statue() != r.from)
            continue;
        const auto& leg_station = r.at_leg_start ? m.station_from() : m.station_to();
        if (same_station(leg_station, station))
            return r.to;
        return std::nullopt;
    }
    return std::nullopt;
}

std::int64_t state_value(const protocol::TMsg& m)
{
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
    default: break;
    }
}

} // namespace testserver
