/*
 * Checks each incoming packet in order before anything runs: the header must read, the code must
 * name a request, and the body must fill that request's layout exactly. Only then is the code's
 * handler run, writing through a ReplyWriter that stamps the packet's sequence number; if the
 * handler still rejects the request, the output it wrote is cut away.
 */
#include "request_handler.h"

#include "request_layout.h"

#include "protocol/commands.h"
#include "protocol/packet_writer.h"

namespace testserver {
namespace {

using Handler = std::optional<std::string> (*)(Context&, Packet);

// Covers the same codes as body_matches_layout, which handle asks first, so the pointer returned
// here is only called for codes that have one; a new request needs a case in both switches.
Handler handler_of(std::uint16_t code)
{
    using namespace protocol;
    switch (code) {
    case cmd_echo: return on_echo;
    case cmd_login: return on_login;
    case cmd_add_msg: return on_add_msg;
    case cmd_get_city_msg: return on_get_city_msg;
    case cmd_search: return on_search;
    case cmd_search_msg: return on_search_msg;
    case cmd_get_path: return on_get_path;
    case cmd_get_flow_no_refresh: return on_flow_no_refresh;
    case cmd_get_msg: return on_get_msg;
    case cmd_change_status: return on_change_status;
    case cmd_data_action: return on_data_action;
    case cmd_deal: return on_deal;
    case cmd_select_app_msg: return on_select_app_msg;
    case cmd_action_app_msg: return on_action_app_msg;
    case cmd_json_action: return on_json_action;
    default: return nullptr;
    }
}

} // namespace

RequestHandler::Outcome RequestHandler::handle(Session& session, std::span<const std::uint8_t> packet,
                                               std::vector<std::uint8_t>& out)
{
    auto head = protocol::read_head(packet);
    if (!head)
        return {false, "malformed packet"};
    auto layout_ok = body_matches_layout(packet);
    if (!layout_ok)
        return {true, "skipped a packet with code " + std::to_string(head->cmd)};
    if (!*layout_ok)
        return {false, "malformed request with code " + std::to_string(head->cmd)};
    // Marks where this request's answer begins, so that a handler returning none can have its
    // partial output removed, leaving out as it was.
    auto mark = out.size();
    ReplyWriter writer(out, protocol::packet_seq(packet));
    Context ctx{store_, places_, session, writer};
    auto log = handler_of(head->cmd)(ctx, packet);
    if (!log) {
        out.resize(mark);
        return {false, "malformed request with code " + std::to_string(head->cmd)};
    }
    return {true, std::move(*log)};
}

} // namespace testserver
