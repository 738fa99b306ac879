/*
 * Picks the request layout from the code in a packet's header, reads the body into a throwaway
 * value of that layout, and checks that the read neither ran short nor left bytes over. The three
 * string requests share one check. The waybill upload is checked as a fixed record, skipped by its
 * size, followed by a tail of texts and city ids.
 */
#include "request_layout.h"

#include "protocol/commands.h"
#include "protocol/msg.h"
#include "protocol/msg_rec.h"
#include "protocol/requests.h"
#include "protocol/wire_fields.h"

#include <array>
#include <string>
#include <vector>

namespace testserver {
namespace {

// What follows the waybill's fixed record, which msg.cpp writes whole.
struct WaybillTail {
    std::array<std::string, protocol::TMsg::text_count> texts;
    std::vector<std::int32_t> path_city_ids;

    // Hands the members to the field reader, the texts before the path city ids.
    static void fields(auto& q, auto&& f) { f(q.texts, q.path_city_ids); }
};

// Example: a four-byte echo body read as an int32 passes; five bytes leave one over and fail, and
// three bytes run short and fail.
template <class Body> bool fills(platform::ByteReader& r)
{
    Body body{};
    protocol::get_field(r, body);
    return r.ok() && r.remaining() == 0;
}

} // namespace

std::optional<bool> body_matches_layout(std::span<const std::uint8_t> packet)
{
    using namespace protocol;
    auto r = body_reader(packet);
    if (!r)
        return false;
    // read_head is dereferenced without a check, so callers must already have read the header, as
    // RequestHandler::handle does.
    switch (read_head(packet)->cmd) {
    case cmd_echo: return fills<std::int32_t>(*r);
    case cmd_login: return fills<LoginRequest>(*r);
    case cmd_add_msg:
        r->get_view(msg_rec_body_size); // the fixed record
        return fills<WaybillTail>(*r);
    case cmd_get_city_msg: return fills<CityMsgRequest>(*r);
    case cmd_search: return fills<SearchRequest>(*r);
    case cmd_search_msg: return fills<SearchMsgRequest>(*r);
    case cmd_get_path: return fills<GetPathRequest>(*r);
    case cmd_get_flow_no_refresh: return fills<std::vector<std::int64_t>>(*r);
    case cmd_get_msg: return fills<GetMsgRequest>(*r);
    case cmd_change_status: return fills<ChangeStatusRequest>(*r);
    case cmd_data_action: return fills<DataActionRequest>(*r);
    case cmd_deal: return fills<DealRequest>(*r);
    case cmd_select_app_msg:
    case cmd_action_app_msg:
    case cmd_json_action: return fills<std::string>(*r);
    default: return std::nullopt;
    }
}

} // namespace testserver
