// The request methods of the server client and their waiting twins.
#include "protocol/client.h"

#include "protocol/client_msg.h"
#include "protocol/commands.h"

namespace protocol {

RequestNo TClient::echo()
{
    // Stamped before queuing, whether or not a request number comes back.
    _last_send_time = platform::now();
    return queue_request(request_buffer_size, [](Buffer b, std::int32_t seq) { return make_cmd_echo(b, seq); });
}

RequestNo TClient::login()
{
    // Cleared before the login is queued, so it stays false until something else sets it.
    _logined = false;
    _login_time = platform::now();
    // Built from the client's stored user, password, soft type and version.
    LoginRequest r{_user, _pass, _softtype, _client_version};
    return queue_request(request_buffer_size, [&](Buffer b, std::int32_t seq) { return make_cmd_login(b, seq, r); });
}

WaitResult TClient::login_and_wait(int timeout)
{
    // Every waiting twin passes the request number from its send method, with the timeout, to
    // write_for_result.
    return write_for_result(timeout, login());
}

RequestNo TClient::add_msg(TClientMsg& msg)
{
    _add_msg_time = platform::now();
    auto previous_id = msg.id();
    // The builder gives the waybill the sequence number it is written under as its id.
    auto no = queue_request(request_buffer_size, [&](Buffer b, std::int32_t seq) {
        msg.set_id(seq);
        return msg.save(b);
    });
    // With no request number, the earlier id is put back and the add count is left as it was.
    if (no)
        ++_msg_add_count;
    else
        msg.set_id(previous_id);
    return no;
}

WaitResult TClient::add_msg_and_wait(TClientMsg& msg, int timeout)
{
    return write_for_result(timeout, add_msg(msg));
}

RequestNo TClient::search_msg(const SearchMsgRequest& filter)
{
    // The caller's filter is copied, then the city, start and count are overridden: the search
    // always asks for the first 50 results in the client's city.
    SearchMsgRequest r = filter;
    r.city_id = _city_id;
    r.start_id = 0;
    r.count = 50;
    return queue_request(request_buffer_size,
                         [&](Buffer b, std::int32_t seq) { return make_cmd_search_msg(b, seq, r); });
}

WaitResult TClient::search_msg_and_wait(const SearchMsgRequest& filter, int timeout)
{
    return write_for_result(timeout, search_msg(filter));
}

RequestNo TClient::search_msg_my(std::int32_t login_city_id, const SearchMsgRequest& filter)
{
    SearchMsgRequest r = filter;
    r.city_id = login_city_id;
    r.start_id = 0;
    r.count = 50;
    // Unlike search_msg, this one uses the given city, marks the search as the user's own and
    // names the user as the station.
    r.is_mymsg = true;
    r.my_station = _user;
    return queue_request(request_buffer_size,
                         [&](Buffer b, std::int32_t seq) { return make_cmd_search_msg(b, seq, r); });
}

WaitResult TClient::search_msg_my_and_wait(std::int32_t login_city_id, const SearchMsgRequest& filter, int timeout)
{
    return write_for_result(timeout, search_msg_my(login_city_id, filter));
}

RequestNo TClient::get_path(const std::string& s_from, const std::string& s_to, std::int32_t max_path,
                            std::int32_t allow_same_city)
{
    // The request carries the current time along with the two stations.
    GetPathRequest r{platform::now(), s_from, s_to, max_path, allow_same_city};
    return queue_request(request_buffer_size, [&](Buffer b, std::int32_t seq) { return make_cmd_get_path(b, seq, r); });
}

WaitResult TClient::get_path_msg_and_wait(const std::string& s_from, const std::string& s_to, std::int32_t max_path,
                                          std::int32_t allow_same_city, int timeout)
{
    // When both stations are equal, nothing is sent and the result is null.
    if (s_from == s_to)
        return nullptr;
    return write_for_result(timeout, get_path(s_from, s_to, max_path, allow_same_city));
}

RequestNo TClient::data_action(const std::string& action, const std::string& p1, const std::string& p2,
                               const std::string& p3)
{
    // Cleared before queuing; the waiting twin appends the reply text after it.
    _data_action.clear();
    DataActionRequest r{action, p1, p2, p3};
    return queue_request(request_buffer_size,
                         [&](Buffer b, std::int32_t seq) { return make_cmd_data_action(b, seq, r); });
}

WaitResult TClient::data_action_and_wait(const std::string& action, const std::string& p1, const std::string& p2,
                                         const std::string& p3, int timeout)
{
    WaitResult r = write_for_result(timeout, data_action(action, p1, p2, p3));
    // Only a result that arrives adds its msg text.
    if (r)
        _data_action += r->msg;
    return r;
}

RequestNo TClient::deal(std::int64_t id, std::int32_t data, const std::string& deal_param)
{
    DealRequest r{id, data, deal_param};
    return queue_request(request_buffer_size, [&](Buffer b, std::int32_t seq) { return make_cmd_deal(b, seq, r); });
}

WaitResult TClient::deal_wait(std::int64_t id, std::int32_t data, const std::string& deal_param, int timeout)
{
    return write_for_result(timeout, deal(id, data, deal_param));
}

RequestNo TClient::change_status(std::int64_t id, std::int32_t status)
{
    ChangeStatusRequest r{id, status};
    return queue_request(request_buffer_size,
                         [&](Buffer b, std::int32_t seq) { return make_cmd_change_status(b, seq, r); });
}

WaitResult TClient::change_status_and_wait(std::int64_t id, std::int32_t status, int timeout)
{
    return write_for_result(timeout, change_status(id, status));
}

RequestNo TClient::get_msg(std::int64_t id, std::int32_t option)
{
    GetMsgRequest r{id, option};
    return queue_request(request_buffer_size, [&](Buffer b, std::int32_t seq) { return make_cmd_get_msg(b, seq, r); });
}

WaitResult TClient::get_msg_and_wait(std::int64_t id, std::int32_t option, int timeout)
{
    // Cleared before the request is queued.
    clear_client_msg_get();
    return write_for_result(timeout, get_msg(id, option));
}

} // namespace protocol
