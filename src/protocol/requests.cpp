/*
 * Builds and reads every request packet. Each builder hands write_packet the caller's seq as the
 * packet id, the request's command code and the request itself, and each reader hands read_packet
 * the type to fill. Both walk the same fields() list, so a request built here reads back field for
 * field. Commands without a struct send one value: the echo sends an int32, the flow-number
 * refresh sends a list of ids, and three commands send one text.
 */
#include "protocol/requests.h"

#include "protocol/commands.h"
#include "protocol/wire_fields.h"

namespace protocol {
std::optional<std::size_t> make_cmd_echo(Buffer buffer, std::int32_t seq)
{
    // The echo body is always the int32 1, which read_request_echo returns.
    return write_packet(buffer, seq, cmd_echo, std::int32_t{1});
}

std::optional<std::size_t> make_cmd_login(Buffer buffer, std::int32_t seq, const LoginRequest& r)
{
    return write_packet(buffer, seq, cmd_login, r);
}

std::optional<std::size_t> make_cmd_get_city_msg(Buffer buffer, std::int32_t seq, const CityMsgRequest& r)
{
    return write_packet(buffer, seq, cmd_get_city_msg, r);
}

std::optional<std::size_t> make_cmd_search(Buffer buffer, std::int32_t seq, const SearchRequest& r)
{
    return write_packet(buffer, seq, cmd_search, r);
}

std::optional<std::size_t> make_cmd_search_msg(Buffer buffer, std::int32_t seq, const SearchMsgRequest& r)
{
    return write_packet(buffer, seq, cmd_search_msg, r);
}

std::optional<std::size_t> make_cmd_get_path(Buffer buffer, std::int32_t seq, const GetPathRequest& r)
{
    return write_packet(buffer, seq, cmd_get_path, r);
}

std::optional<std::size_t> make_cmd_flow_no_refresh(Buffer buffer, std::int32_t seq, std::span<const std::int64_t> ids)
{
    // The ids go out as a span, and read_request_flow_no_refresh reads them back as a vector of
    // int64.
    return write_packet(buffer, seq, cmd_get_flow_no_refresh, ids);
}

std::optional<std::size_t> make_cmd_get_msg(Buffer buffer, std::int32_t seq, const GetMsgRequest& r)
{
    return write_packet(buffer, seq, cmd_get_msg, r);
}

std::optional<std::size_t> make_cmd_change_status(Buffer buffer, std::int32_t seq, const ChangeStatusRequest& r)
{
    return write_packet(buffer, seq, cmd_change_status, r);
}

std::optional<std::size_t> make_cmd_data_action(Buffer buffer, std::int32_t seq, const DataActionRequest& r)
{
    return write_packet(buffer, seq, cmd_data_action, r);
}

std::optional<std::size_t> make_cmd_deal(Buffer buffer, std::int32_t seq, const DealRequest& r)
{
    return write_packet(buffer, seq, cmd_deal, r);
}

// These three commands share one body layout, a single string. Only the command code in the header
// tells them apart, and read_request_text reads any of them.
std::optional<std::size_t> make_cmd_select_app_msg(Buffer buffer, std::int32_t seq, const std::string& param)
{
    return write_packet(buffer, seq, cmd_select_app_msg, param);
}

std::optional<std::size_t> make_cmd_action_app_msg(Buffer buffer, std::int32_t seq, const std::string& param)
{
    return write_packet(buffer, seq, cmd_action_app_msg, param);
}

std::optional<std::size_t> make_cmd_json(Buffer buffer, std::int32_t seq, const std::string& json)
{
    return write_packet(buffer, seq, cmd_json_action, json);
}

std::optional<std::int32_t> read_request_echo(Packet packet)
{
    // Reads the echo's int32 without checking that it is 1.
    return read_packet<std::int32_t>(packet);
}

std::optional<LoginRequest> read_request_login(Packet packet)
{
    // Returns the four texts in the order that LoginRequest::fields lists them.
    return read_packet<LoginRequest>(packet);
}

std::optional<CityMsgRequest> read_request_get_city_msg(Packet packet)
{
    return read_packet<CityMsgRequest>(packet);
}

std::optional<SearchRequest> read_request_search(Packet packet)
{
    return read_packet<SearchRequest>(packet);
}

std::optional<SearchMsgRequest> read_request_search_msg(Packet packet)
{
    return read_packet<SearchMsgRequest>(packet);
}

std::optional<GetPathRequest> read_request_get_path(Packet packet)
{
    return read_packet<GetPathRequest>(packet);
}

std::optional<std::vector<std::int64_t>> read_request_flow_no_refresh(Packet packet)
{
    return read_packet<std::vector<std::int64_t>>(packet);
}

std::optional<GetMsgRequest> read_request_get_msg(Packet packet)
{
    return read_packet<GetMsgRequest>(packet);
}

std::optional<ChangeStatusRequest> read_request_change_status(Packet packet)
{
    return read_packet<ChangeStatusRequest>(packet);
}

std::optional<DataActionRequest> read_request_data_action(Packet packet)
{
    return read_packet<DataActionRequest>(packet);
}

std::optional<DealRequest> read_request_deal(Packet packet)
{
    return read_packet<DealRequest>(packet);
}

std::optional<std::string> read_request_text(Packet packet)
{
    // read_packet gets no command code here, so this cannot tell which of the three text commands
    // the packet carries; the caller goes by the header's code.
    return read_packet<std::string>(packet);
}

} // namespace protocol
