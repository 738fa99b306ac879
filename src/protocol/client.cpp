#include "protocol/client.h"

#include "platform/thread.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/replies.h"
#include "protocol/socket_thread.h"

#include <algorithm>

namespace protocol {

TClient::TClient()
    : _create_time(platform::now())
    , _connect_time(_create_time - platform::one_day)
    , _login_time(_create_time - platform::one_day)
    , _get_city_msg_time(_create_time - platform::one_day)
    , _add_msg_time(_create_time - platform::one_day)
    , _get_flow_no_refresh_time(_create_time - platform::one_day)
    , _last_receive_time(_create_time - platform::one_day)
    , _last_send_time(_create_time - platform::one_day)
{
}

// Every thread goes before the lists its hand-overs fill; each one's end is awaited while its
// pending hand-overs still run.
TClient::~TClient()
{
    retire_socket_thread();
    _retired.clear();
    // The search index only observes; clearing the lists is all the freeing there is.
}

void TClient::set_logined(bool v)
{
    if (v)
        _state = "已登陆";
    _logined = v;
}

void TClient::do_waite()
{
    if (_on_waite_event)
        _on_waite_event();
}

// Dispatch. Every packet in the batch is whole (the socket thread only appends whole
// packets); a packet whose fields do not fit it is dropped by its handler, and the walk
// goes on with the next one, whose start the header's length still tells reliably.
void TClient::do_on_cmd(std::span<const std::uint8_t> batch)
{
    if (!batch.empty())
        _last_receive_time = platform::now();
    while (auto packet = first_packet(batch)) {
        batch = batch.subspan(packet->size());
        switch (read_head(*packet)->cmd) {
        case reply_msg: on_msg(*packet); break;
        case reply_flow_no_refresh: on_flow_no_refresh(*packet); break;
        case reply_get_msg: on_get_msg(*packet); break;
        case reply_data_action: on_data_action(*packet); break;
        case reply_json: on_json_result(*packet); break;
        case reply_notify: on_notify(*packet); break;
        case reply_result: on_cmd_result(*packet); break;
        default: break;
        }
        _time_recive_last = platform::now();
    }
}

// At most result_table_limit results are kept, the oldest going first. A result's age is how
// many numbers were handed out since its own, so a number never handed out (a stray or forged
// one) counts as older than every real one. A request that never got a result holds nothing
// back. A result goes only once the table holds result_table_limit results of requests asked
// after it: a wait still within its time-out, which sees far fewer asked, finds even a late one.
void TClient::store_result(std::unique_ptr<TCMD_Result> result)
{
    std::uint32_t seq = result->flow_no;
    _result_dict[seq] = std::move(result);
    const auto age = [last = static_cast<std::uint32_t>(_flow_no)](const auto& entry) { return last - entry.first; };
    while (_result_dict.size() > result_table_limit)
        _result_dict.erase(std::ranges::max_element(_result_dict, {}, age));
}

// The side effects come before the result is stored: storing may prune it at once.
void TClient::on_cmd_result(std::span<const std::uint8_t> packet)
{
    auto r = read_cmd_result(packet);
    if (!r)
        return;
    auto result =
        std::make_unique<TCMD_Result>(TCMD_Result{platform::now(), r->cmd, r->seq, r->v, r->id_msg, std::move(r->msg)});
    if (r->cmd == cmd_search || r->cmd == cmd_search_msg)
        end_search_answer(*result);
    if (r->cmd == cmd_login && r->v > 0) {
        _state = "已登陆";
        _logined = true;
        reload_city_feed();
    }
    if (r->cmd == cmd_login && _session_login_no == static_cast<std::int32_t>(r->seq)) {
        on_session_login_result(*result);
    } else if (r->cmd == cmd_get_city_msg) {
        end_city_load(static_cast<std::int32_t>(r->seq), r->id_msg);
    }
    store_result(std::move(result));
}

void TClient::on_json_result(std::span<const std::uint8_t> packet)
{
    auto r = read_cmd_json(packet);
    if (!r)
        return;
    store_result(
        std::make_unique<TCMD_Result>(TCMD_Result{platform::now(), cmd_json_action, r->seq, 0, 0, std::move(r->text)}));
}

void TClient::on_data_action(std::span<const std::uint8_t> packet)
{
    if (auto r = read_cmd_data_action(packet))
        _data_action += r->s2;
}

bool TClient::load_msg_packet(std::span<const std::uint8_t> packet, TClientMsg& msg)
{
    if (!msg.load(packet))
        return false;
    msg.set_cmd(cmd_add_msg);
    return true;
}

} // namespace protocol
