/*
 * Splits a transfer waybill into two new waybills by cutting its "->" path and its city id list
 * after the first station. Each leg is copied from the transfer with its history cleared, given
 * its share of names and ids, and then has its type, state, end city and stations derived by
 * apply_route_rule from the ids it got.
 */
#include "transfer_legs.h"

#include "place_names.h"
#include "platform/text_split.h"
#include "station_rules.h"

namespace testserver {
namespace {

// Joins names[from, to) with "->" between them: names {A,B,C} from 1 to 3 gives "B->C".
std::string joined(const std::vector<std::string>& names, std::size_t from, std::size_t to)
{
    std::string text;
    for (auto i = from; i < to; ++i)
        text += (i == from ? "" : "->") + names[i];
    return text;
}

// The type, state, end city and stations that follow from a leg's route.
void apply_route_rule(protocol::TMsg& leg, const std::vector<std::string>& names)
{
    const auto& ids = leg.path_city_id;
    // With fewer than two ids the leg is left concluded with end city 0 and no receiving station.
    leg.set_statue(state_concluded);
    leg.set_city_id_end(ids.size() >= 2 ? ids[1] : 0);
    leg.set_station_to("");
    if (ids.size() < 2)
        return;
    // Two ids make a direct leg (type 3, concluded); three or more make another transfer (type 4,
    // waiting for transfer).
    leg.set_type_id(ids.size() >= 3 ? 4 : 3);
    if (ids.size() >= 3)
        leg.set_statue(state_wait_transfer);
    // Stations are set only when the name count fits the id count: both exactly 2, or both at
    // least 3.
    if ((ids.size() >= 3 && names.size() >= 3) || (ids.size() == 2 && names.size() == 2)) {
        leg.set_station_from(names[0]);
        leg.set_station_to(names[1]);
    }
}

// The states the split waybill went through are its own: a leg's track begins with its own
// publishing.
protocol::TMsg without_history(const protocol::TMsg& transfer)
{
    auto leg = transfer;
    auto& r = leg.mutable_rec();
    r.time_ready_for_tran = r.time_close = r.time_send = r.time_arrive = r.time_receive = r.time_pickup = 0;
    r.oper_code_send = r.oper_code_arrive = r.oper_code_receive = r.oper_code_pickup = 0;
    return leg;
}

} // namespace

std::pair<protocol::TMsg, protocol::TMsg> transfer_legs(const protocol::TMsg& transfer, const PlaceNames& places,
                                                        std::int32_t here_county)
{
    auto names = platform::split_text(transfer.path(), "->");
    const auto& ids = transfer.path_city_id;
    const std::int32_t end_city = transfer.city_id_end();
    // The county is used as the place text only when it lies in the transfer's end city; otherwise
    // the end city itself is used.
    auto end_city_name = places.place_text(places.city_of(here_county) == end_city ? here_county : end_city);

    auto first = without_history(transfer);
    first.set_prior_msg_id(transfer.id());
    first.set_next_msg_id(-1);
    first.set_tocity1(end_city_name);
    first.set_recaddr("");
    // Path "A->B->C->D" with ids {1,2,3,4} gives the first leg "A->B" with ids {1,2}: type 3,
    // concluded, end city 2, from A to B.
    first.set_path(joined(names, 0, std::min<std::size_t>(2, names.size())));
    first.path_city_id.assign(ids.begin(),
                              ids.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, ids.size())));
    apply_route_rule(first, platform::split_text(first.path(), "->"));

    auto rest = without_history(transfer);
    rest.set_prior_msg_id(-1);
    rest.set_next_msg_id(-1);
    rest.set_city_id(transfer.city_id_end());
    rest.set_is_deal(false);
    rest.set_deal_user_id(0);
    rest.set_fromcity1(end_city_name);
    rest.set_sendaddr("");
    rest.set_path(names.size() > 1 ? joined(names, 1, names.size()) : std::string());
    // The rest drops only the first id, so the same example gives "B->C->D" with ids {2,3,4}: type
    // 4, waiting for transfer, end city 3, from B to C. An empty id list stays empty.
    rest.path_city_id.assign(ids.begin() + (ids.empty() ? 0 : 1), ids.end());
    apply_route_rule(rest, platform::split_text(rest.path(), "->"));
    return {std::move(first), std::move(rest)};
}

} // namespace testserver
