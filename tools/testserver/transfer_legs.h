#pragma once

#include "protocol/msg.h"

#include <string>
#include <utility>

namespace testserver {

class PlaceNames;

// The two waybills that a transfer waybill is split into at its waiting station, built the way
// the client builds them: a concluded direct leg up to the waiting station, and an open rest of
// the route from there on (a transfer again when three or more stations remain). Both keep the
// split waybill's publishing station; neither is numbered yet and the second names no prior.
std::pair<protocol::TMsg, protocol::TMsg> transfer_legs(const protocol::TMsg& transfer, const PlaceNames& places);

} // namespace testserver
