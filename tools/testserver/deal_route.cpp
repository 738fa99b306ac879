/*
 * Parses a deal's route text and writes the route into a copy of the waybill. The original is
 * replaced only when every check passes and the copy still fits one packet.
 */
#include "deal_route.h"

#include "platform/text.h"
#include "platform/text_split.h"
#include "station_rules.h"
#include "text_util.h"

#include "protocol/head_rec.h"

#include <algorithm>
#include <cstdint>

namespace testserver {

namespace {
constexpr std::size_t max_route_cities = 10;
}

bool apply_deal_route(protocol::TMsg& m, std::string_view deal_param)
{
    auto pieces = platform::split_text(deal_param, "\t");
    if (pieces.size() != 2)
        return false;
    auto names = platform::split_text(pieces[0], "->");
    std::vector<std::int32_t> codes;
    for (const auto& text : platform::split_text(pieces[1], ",")) {
        auto code = parse_int(platform::trim_blanks(text));
        // Each code must be positive and fit an int32, and one bad code rejects the whole text.
        if (!code || *code <= 0 || *code > INT32_MAX)
            return false;
        codes.push_back(static_cast<std::int32_t>(*code));
    }
    if (codes.size() < 2 || names.size() != codes.size() ||
        std::any_of(names.begin(), names.end(), [](const auto& n) { return platform::trim_blanks(n).empty(); }))
        return false;

    auto routed = m;
    if (codes.size() >= 3) {
        // Three or more stations mark a transfer. E.g. "A->B->C\t5,6,7" sets type 4 and the
        // waiting state, with the end city set to the second code, 6.
        routed.set_type_id(4);
        routed.set_statue(state_wait_transfer);
    } else {
        routed.set_statue(state_concluded);
    }
    routed.set_city_id_end(codes[1]);
    routed.set_path(pieces[0]);
    routed.set_station_from(names[0]);
    routed.set_station_to(names[1]);
    // Only the first max_route_cities codes are kept in the path list.
    codes.resize(std::min(codes.size(), max_route_cities));
    routed.path_city_id = codes;
    if (routed.serialised_size() > protocol::max_packet_size)
        return false;
    m = std::move(routed);
    return true;
}

} // namespace testserver
