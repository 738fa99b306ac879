// The blocking request wrappers the screens call.
#include "datamodule/tdm.h"

#include "platform/whole_number.h"
#include "protocol/client_msg.h"

namespace datamodule {

PublishOutcome TDM::add_clientmsg(protocol::TClientMsg& msg)
{
    // Waits the standard 5000 ms.
    return add_msg(msg, request_timeout_ms);
}

PublishOutcome TDM::add_msg(protocol::TClientMsg& msg, int timeout)
{
    const protocol::WaitResult r = _client->add_msg_and_wait(msg, timeout);
    // Checked first, since the waybill may already stand; the user is told to look before
    // resending.
    if (r.outcome_unknown())
        return {false, "发布结果未知：服务器没有及时回答。请在“我的运单”中查看运单是否已发布，再决定是否重发。", 0,
                true};
    // Other wait failures carry their reason from wait_failure_text.
    if (r.failure() != protocol::WaitFailure::none)
        return {false, "发布失败（" + protocol::wait_failure_text(r.failure()) + "），请稍后再试！", 0};
    if (!r)
        return {false, "发布失败，请稍后再试！", 0};
    // A value of 0 or below is a refusal; the server's own text is passed on.
    if (r->v <= 0)
        return {false, r->msg, 0};
    // The number is appended to the server's text and also returned as id.
    return {true, r->msg + " (" + "运单号为" + protocol::msg_id_to_str(0, r->id_msg) + ")", r->id_msg};
}

namespace {

// The server puts the number of matching waybills into the low half of the waybill id.
SearchOutcome search_outcome(const protocol::TCMD_Result& r, protocol::TClient::SearchList msgs)
{
    // Only the low 32 bits count: an id_msg of 0x100000005 gives a count of 5.
    return {true, static_cast<std::int32_t>(static_cast<std::uint32_t>(r.id_msg)), r.msg, std::move(msgs)};
}

std::int32_t login_city_id(const platform::StringList& settings)
{
    // A missing or non-numeric stored city becomes 0.
    return platform::whole_number(settings.value("login_city_id")).value_or(0);
}

} // namespace

SearchOutcome TDM::search_msg(const protocol::SearchMsgRequest& filter)
{
    return wait_for_search(send_search_msg(filter));
}

SearchOutcome TDM::search_msg_my(const protocol::SearchMsgRequest& filter)
{
    return wait_for_search(send_search_msg_my(filter));
}

protocol::RequestNo TDM::send_search_msg(const protocol::SearchMsgRequest& filter)
{
    return _client->search_msg(filter);
}

protocol::RequestNo TDM::send_search_msg_my(const protocol::SearchMsgRequest& filter)
{
    // Uses the city stored at login, not the client's current city.
    return _client->search_msg_my(login_city_id(_local_setting), filter);
}

std::optional<SearchOutcome> TDM::take_search_answer(std::int32_t no)
{
    auto answer = _client->take_search_answer(no);
    if (!answer)
        return std::nullopt;
    return search_outcome(answer->result, std::move(answer->msgs));
}

// A result that came for a request that was no search carries no waybills.
SearchOutcome TDM::wait_for_search(protocol::RequestNo no)
{
    const protocol::WaitResult r = _client->write_for_result(request_timeout_ms, no);
    // No result within 5000 ms gives a default outcome with ok false.
    if (!r)
        return {};
    // The full answer with its waybills is preferred; without one, the bare result is used with an
    // empty list.
    return take_search_answer(*no).value_or(search_outcome(*r, {}));
}

PathOutcome TDM::get_path(const std::string& s_from, const std::string& s_to, std::int32_t max_path,
                          std::int32_t allow_same_city)
{
    // An empty station skips the request and returns neither routes nor failure.
    if (s_from.empty() || s_to.empty())
        return {};
    const protocol::WaitResult r =
        _client->get_path_msg_and_wait(s_from, s_to, max_path, allow_same_city, request_timeout_ms);
    if (r)
        return {r->msg, {}};
    // The same station at both ends is asked nothing and fails with no reason: there is simply
    // no route.
    return {{}, protocol::wait_failure_text(r.failure())};
}

bool TDM::change_client_city(std::int32_t city_id)
{
    // The client changes city even when saving fails; the return value reports only the save.
    _local_setting.set_value("city_id", std::to_string(city_id));
    bool saved = save_local_setting();
    _client->change_city(city_id);
    return saved;
}

bool TDM::change_client_city_xian(std::int32_t city_id, std::int32_t xian_id)
{
    bool saved = change_client_city(city_id);
    // The city is changed and saved first, then the county is set in the client.
    _client->change_city_xian(city_id, xian_id);
    return saved;
}

} // namespace datamodule
