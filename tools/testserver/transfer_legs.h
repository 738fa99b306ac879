#pragma once

#include "protocol/msg.h"

#include <cstdint>
#include <string>
#include <utility>

namespace testserver {

class PlaceNames;

// The two waybills that a transfer waybill is split into at its waiting station, built the way
// the client builds them: a concluded direct leg up to the waiting station, and an open rest of
// the route from there on (a transfer again when three or more stations remain). Both keep the
// split waybill's publishing station but none of its history; neither is numbered yet and the
// second names no prior. The waiting station's place is its county `here_county`, or only the
// city when that county is not one of the waiting city's.
std::pair<protocol::TMsg, protocol::TMsg> transfer_legs(const protocol::TMsg& transfer, const PlaceNames& places,
                                                        std::int32_t here_county);

} // namespace testserver
