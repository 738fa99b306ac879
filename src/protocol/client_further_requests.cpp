// Requests that belong to the client's interface but that no screen sends: the search by
// places, the application-message requests and the JSON requests.
#include "protocol/client.h"

#include "protocol/json_body.h"

namespace protocol {

namespace {

// A JSON body never grows by more than twice its UTF-16 length when it becomes GBK, so this
// buffer always holds the request.
std::size_t json_buffer_size(const std::string& json)
{
    return 2 * json.size() + 32;
}

} // namespace

RequestNo TClient::search(const SearchRequest& params)
{
    SearchRequest r = params;
    r.time = platform::now();
    r.user = _user;
    auto no =
        queue_request(request_buffer_size, [&](Buffer b, std::int32_t seq) { return make_cmd_search(b, seq, r); });
    if (no)
        ++_msg_add_count;
    return no;
}

WaitResult TClient::search_and_wait(const SearchRequest& params, int timeout)
{
    return write_for_result(timeout, search(params));
}

RequestNo TClient::select_app_msg(const std::string& param)
{
    return queue_request(request_buffer_size,
                         [&](Buffer b, std::int32_t seq) { return make_cmd_select_app_msg(b, seq, param); });
}

WaitResult TClient::select_app_msg_and_wait(const std::string& param, int timeout)
{
    return write_for_result(timeout, select_app_msg(param));
}

RequestNo TClient::action_app_msg(const std::string& param)
{
    return queue_request(request_buffer_size,
                         [&](Buffer b, std::int32_t seq) { return make_cmd_action_app_msg(b, seq, param); });
}

WaitResult TClient::action_app_msg_and_wait(const std::string& param, int timeout)
{
    return write_for_result(timeout, action_app_msg(param));
}

RequestNo TClient::json_login()
{
    _logined = false;
    _login_time = platform::now();
    std::string json = make_login_json(_user, _pass, _softtype, _client_version);
    return queue_request(json_buffer_size(json),
                         [&](Buffer b, std::int32_t seq) { return make_cmd_json(b, seq, json); });
}

WaitResult TClient::json_login_and_wait(int timeout)
{
    return write_for_result(timeout, json_login());
}

RequestNo TClient::json_action(const std::string& param)
{
    std::string json = params_to_json(param);
    return queue_request(json_buffer_size(json),
                         [&](Buffer b, std::int32_t seq) { return make_cmd_json(b, seq, json); });
}

WaitResult TClient::json_action_and_wait(const std::string& param, int timeout)
{
    return write_for_result(timeout, json_action(param));
}

} // namespace protocol
