#pragma once

#include "protocol/msg.h"

#include <string_view>

namespace testserver {

// Gives a waybill without a route the route chosen with its deal: the station names joined by
// "->", a TAB, and the stations' city codes joined by ",". A transfer route (three stations or
// more) leaves the waybill waiting at its second station for the transfer approval; a direct
// route leaves it concluded with no later step yet. False, with the waybill unchanged, when the
// text does not name two stations or more, each with a city code.
bool apply_deal_route(protocol::TMsg& m, std::string_view deal_param);

} // namespace testserver
