#pragma once

#include "platform/date_time.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Request packets: builders for the client and readers for the server side. Every builder
// writes one packet into the caller's buffer and returns its size (12 + body), or none when
// the packet would not fit. Every reader returns none for a packet that is not well formed.
namespace protocol {

struct LoginRequest {
    std::string user, pass, softtype, client_version;
};

struct CityMsgRequest {
    std::int32_t city_id = 0;
    std::int32_t first_flow_no = 0;
    std::int32_t last_flow_no = 0;
    std::int32_t count = 0;
};

struct Place {
    std::int32_t id = 0;
    std::string name;
};

struct SearchRequest {
    platform::TDateTime time = 0;
    std::int32_t a_city_id = 0;
    std::array<Place, 3> from, to;
    std::string msg, tel, user, remark;
    std::int64_t start_id = 0;
    std::int64_t end_id = 0;
    std::int32_t max_count = 0;
};

struct SearchMsgRequest {
    std::int32_t city_id = 0;
    std::int64_t start_id = 0;
    std::int64_t end_id = 0;
    std::int32_t count = 0;
    std::array<std::string, 4> to;
    std::string keyword;
    bool is_mymsg = false;
    std::string my_station, id_str, statue;
};

struct GetPathRequest {
    platform::TDateTime time = 0;
    std::string s_from, s_to;
    std::int32_t max_path = 0;
    std::int32_t allow_same_city = 0;
};

struct GetMsgRequest {
    std::int64_t id = 0;
    std::int32_t option = 0;
};

struct ChangeStatusRequest {
    std::int64_t id = 0;
    std::int32_t status = 0;
};

struct DataActionRequest {
    std::string action, p1, p2, p3;
};

struct DealRequest {
    std::int64_t id = 0;
    std::int32_t data = 0;
    std::string deal_param;
};

using Buffer = std::span<std::uint8_t>;
using Packet = std::span<const std::uint8_t>;

std::optional<std::size_t> make_cmd_echo(Buffer buffer, std::int32_t seq);
std::optional<std::size_t> make_cmd_login(Buffer buffer, std::int32_t seq, const LoginRequest& r);
std::optional<std::size_t> make_cmd_get_city_msg(Buffer buffer, std::int32_t seq, const CityMsgRequest& r);
std::optional<std::size_t> make_cmd_search(Buffer buffer, std::int32_t seq, const SearchRequest& r);
std::optional<std::size_t> make_cmd_search_msg(Buffer buffer, std::int32_t seq, const SearchMsgRequest& r);
std::optional<std::size_t> make_cmd_get_path(Buffer buffer, std::int32_t seq, const GetPathRequest& r);
std::optional<std::size_t> make_cmd_flow_no_refresh(Buffer buffer, std::int32_t seq, std::span<const std::int64_t> ids);
std::optional<std::size_t> make_cmd_get_msg(Buffer buffer, std::int32_t seq, const GetMsgRequest& r);
std::optional<std::size_t> make_cmd_change_status(Buffer buffer, std::int32_t seq, const ChangeStatusRequest& r);
std::optional<std::size_t> make_cmd_data_action(Buffer buffer, std::int32_t seq, const DataActionRequest& r);
std::optional<std::size_t> make_cmd_deal(Buffer buffer, std::int32_t seq, const DealRequest& r);
std::optional<std::size_t> make_cmd_select_app_msg(Buffer buffer, std::int32_t seq, const std::string& param);
std::optional<std::size_t> make_cmd_action_app_msg(Buffer buffer, std::int32_t seq, const std::string& param);
std::optional<std::size_t> make_cmd_json(Buffer buffer, std::int32_t seq, const std::string& json);

// The server's side: the body of a request packet.
std::optional<std::int32_t> read_request_echo(Packet packet);
std::optional<LoginRequest> read_request_login(Packet packet);
std::optional<CityMsgRequest> read_request_get_city_msg(Packet packet);
std::optional<SearchRequest> read_request_search(Packet packet);
std::optional<SearchMsgRequest> read_request_search_msg(Packet packet);
std::optional<GetPathRequest> read_request_get_path(Packet packet);
std::optional<std::vector<std::int64_t>> read_request_flow_no_refresh(Packet packet);
std::optional<GetMsgRequest> read_request_get_msg(Packet packet);
std::optional<ChangeStatusRequest> read_request_change_status(Packet packet);
std::optional<DataActionRequest> read_request_data_action(Packet packet);
std::optional<DealRequest> read_request_deal(Packet packet);
// Requests 13, 14 and 15 carry one text.
std::optional<std::string> read_request_text(Packet packet);

} // namespace protocol
