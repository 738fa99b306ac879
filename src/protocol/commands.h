#pragma once

#include <cstdint>

namespace protocol {

// Request codes (client to server). There is no request 5.
enum RequestCode : std::uint16_t {
    cmd_echo = 0,
    cmd_login = 1,
    cmd_add_msg = 2,
    cmd_get_city_msg = 3,
    cmd_search = 4,
    cmd_search_msg = 6,
    cmd_get_path = 7,
    cmd_get_flow_no_refresh = 8,
    cmd_get_msg = 9,
    cmd_change_status = 10,
    cmd_data_action = 11,
    cmd_deal = 12,
    cmd_select_app_msg = 13,
    cmd_action_app_msg = 14,
    cmd_json_action = 15,
};

// Packet codes of the server.
enum ReplyCode : std::uint16_t {
    reply_msg = 2,
    reply_flow_no_refresh = 8,
    reply_get_msg = 9,
    reply_data_action = 11,
    reply_json = 15,
    reply_notify = 200,
    reply_result = 201,
};

// A notify names the request whose answer follows it.
enum NotifyCode : std::uint16_t {
    notify_get_city_msg = 3,
    notify_search = 4,
    notify_search_msg = 6,
    notify_data_action = 11,
};

} // namespace protocol
