// The city feed, the search results and the single waybills: loading a city page by page
// and filing every waybill the server sends into the list it belongs to.
#include "protocol/client.h"

#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/replies.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace protocol {

namespace {

constexpr std::int32_t city_page_size = 50;
// Once this many waybills are held and the feed has caught up, only a window of one page of
// flow numbers is asked for, so that a busy city does not resend its whole tail.
constexpr std::size_t caught_up_feed_size = 500;
constexpr std::int32_t open_end = std::numeric_limits<std::int32_t>::max();

// Flow numbers come from the server; one at the top of the range must not wrap around.
std::int32_t flow_no_plus(std::int32_t flow_no, std::int32_t n)
{
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{flow_no} + n, open_end));
}

std::int32_t search_key(std::int64_t id)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(id));
}

} // namespace

// While the feed is read anew, the first load asks past the feed shown and the next ones
// read the new feed from its start, each with an open end.
RequestNo TClient::get_city_msg()
{
    _is_on_get_city_msg = true;
    _get_city_msg_time = platform::now();
    CityMsgRequest r;
    r.city_id = _city_id;
    r.count = city_page_size;
    if (_feed_reload) {
        const bool tail = !_feed_reload->tail_no;
        r.first_flow_no = flow_no_plus(tail ? _city_flow_no_max : _feed_reload->asked_flow_no_max, 1);
        r.last_flow_no = open_end;
    } else {
        r.first_flow_no = flow_no_plus(_city_flow_no_max, 1);
        bool caught_up = r.first_flow_no > 0 && _last_get_city_msg_count < city_page_size &&
                         _client_msg_city.size() >= caught_up_feed_size;
        r.last_flow_no = caught_up ? flow_no_plus(r.first_flow_no, city_page_size - 1) : open_end;
    }
    RequestNo no = queue_request(request_buffer_size,
                                 [&](Buffer b, std::int32_t seq) { return make_cmd_get_city_msg(b, seq, r); });
    if (_feed_reload && !_feed_reload->tail_no)
        _feed_reload->tail_no = no;
    return no;
}

WaitResult TClient::get_city_msg_and_wait(int timeout)
{
    return write_for_result(timeout, get_city_msg());
}

// The whole city is its county 0.
void TClient::change_city(std::int32_t a_city_id)
{
    change_city_xian(a_city_id, 0);
}

// A load in flight goes on: its waybills are judged against the new place.
void TClient::change_city_xian(std::int32_t a_city_id, std::int32_t a_xian_id)
{
    if (a_city_id == _city_id && a_xian_id == _xian_id)
        return;
    _city_id = a_city_id;
    _xian_id = a_xian_id;
    restart_city_feed();
}

// The feed is read again from its start at the next tick.
void TClient::restart_city_feed()
{
    _get_city_msg_time = platform::now() - platform::one_day;
    _last_get_city_msg_count = 0;
    _city_flow_no_max = -1;
    _feed_reload.reset();
    clear_client_msg_city();
}

void TClient::end_city_load(std::int32_t seq, std::int64_t count)
{
    _is_on_get_city_msg = false;
    _city_id_map.clear();
    _all_msg_count = count;
    if (_feed_reload)
        end_reload_load(seq, _last_get_city_msg_count < city_page_size);
}

void TClient::clear_client_msg_city()
{
    _client_msg_city_dict.clear();
    _client_msg_xian.clear();
    _client_msg_city.clear();
}

void TClient::clear_client_msg_search()
{
    _client_msg_search_keys.clear();
    _client_msg_search.clear();
}

void TClient::clear_client_msg_get()
{
    _client_msg_get.clear();
}

std::optional<TClient::SearchAnswer> TClient::take_search_answer(std::int32_t no)
{
    auto answer = _search_answers.find(no);
    if (answer == _search_answers.end())
        return std::nullopt;
    SearchAnswer taken = std::move(answer->second);
    _search_answers.erase(answer);
    return taken;
}

// The server answers each request whole and in order, so the waybills since the opening
// notify are this result's, whichever frame's search is waiting for it.
void TClient::end_search_answer(const TCMD_Result& result)
{
    auto no = static_cast<std::int32_t>(result.flow_no);
    _search_answers[no] = SearchAnswer{result, std::exchange(_client_msg_search, {})};
    _client_msg_search_keys.clear();
    if (_search_answers.size() > search_answers_kept)
        _search_answers.erase(_search_answers.begin());
    forget_unheld_search_copies();
}

void TClient::on_notify(std::span<const std::uint8_t> packet)
{
    auto r = read_cmd_notify(packet);
    if (!r)
        return;
    switch (r->code) {
    case notify_get_city_msg: on_city_flow_list(packet); break;
    case notify_search:
    case notify_search_msg: begin_search_answer(); break;
    case notify_data_action: _data_action.clear(); break;
    default: break;
    }
}

void TClient::on_city_flow_list(std::span<const std::uint8_t> packet)
{
    auto r = read_cmd_city_flow_list(packet);
    if (!r)
        return;
    _city_id_map.clear();
    _last_get_city_msg_count = static_cast<std::int32_t>(r->msg_ids.size());
    _city_list_flow_no_max = -1;
    if (_feed_reload)
        _feed_reload->load_ids.clear();
    for (std::size_t i = 0; i < r->msg_ids.size(); ++i) {
        _city_id_map[r->msg_ids[i]] = r->flow_nos[i];
        _city_list_flow_no_max = std::max(_city_list_flow_no_max, r->flow_nos[i]);
    }
}

// While a city load is announced every waybill belongs to it, also one that answers a
// search sent meanwhile.
void TClient::on_msg(std::span<const std::uint8_t> packet)
{
    auto msg = std::make_unique<TClientMsg>();
    if (!load_msg_packet(packet, *msg))
        return;
    if (_city_id_map.empty())
        file_search_msg(std::move(msg));
    else
        file_city_msg(std::move(msg));
}

void TClient::on_get_msg(std::span<const std::uint8_t> packet)
{
    auto msg = std::make_unique<TClientMsg>();
    if (load_msg_packet(packet, *msg))
        _client_msg_get.push_back(std::move(msg));
}

void TClient::file_city_msg(std::unique_ptr<TClientMsg> msg)
{
    auto listed = _city_id_map.find(msg->id());
    bool is_listed = listed != _city_id_map.end();
    bool concerns_city = (is_listed && msg->city_id() == _city_id) || msg->city_id_end() == _city_id ||
                         msg->check_city_id_in_path(_city_id);
    if (!concerns_city)
        return;
    msg->city_flow_no = is_listed ? listed->second : 0;
    if (_feed_reload)
        file_reloaded_msg(std::move(msg), is_listed);
    else
        add_city_msg(std::move(msg));
}

void TClient::add_city_msg(std::unique_ptr<TClientMsg> msg)
{
    _city_flow_no_max = std::max(_city_flow_no_max, msg->city_flow_no);
    if (_client_msg_city_dict.contains(msg->id()))
        return;
    if (_client_msg_city.size() >= static_cast<std::size_t>(_max_city_msg_count))
        evict_oldest_city_msg();

    TClientMsg* filed = msg.get();
    _client_msg_city.push_back(std::move(msg));
    _client_msg_city_dict.emplace(filed->id(), filed);
    if (_xian_id > 0 && (filed->address_id_send() == _xian_id || filed->address_id_receive() == _xian_id))
        _client_msg_xian.push_back(filed);
}

void TClient::evict_oldest_city_msg()
{
    TClientMsg* oldest = _client_msg_city.front().get();
    _client_msg_city_dict.erase(oldest->id());
    // The county list is a subsequence of the city list in the same order, so the oldest
    // city waybill, when it is in the county list at all, is its first entry.
    if (!_client_msg_xian.empty() && _client_msg_xian.front() == oldest)
        _client_msg_xian.pop_front();
    _client_msg_city.pop_front();
}

// A search's answer begins. A city load's list still open lost its result with a dropped
// line: the waybills that follow are the search's.
void TClient::begin_search_answer()
{
    clear_client_msg_search();
    forget_unheld_search_copies();
    _city_id_map.clear();
}

void TClient::forget_unheld_search_copies()
{
    for (auto entry = _client_msg_search_dict.begin(); entry != _client_msg_search_dict.end();) {
        std::erase_if(entry->second, [](const auto& copy) { return copy.expired(); });
        entry = entry->second.empty() ? _client_msg_search_dict.erase(entry) : std::next(entry);
    }
}

// Two ids with equal low 32 bits in one answer keep only the first. Waybills beyond the
// limit, which no search asks for, are dropped: a server that sends them without end, or
// outside any answer, costs bounded memory.
void TClient::file_search_msg(std::unique_ptr<TClientMsg> msg)
{
    if (_client_msg_search.size() >= search_answer_limit)
        return;
    auto key = search_key(msg->id());
    if (!_client_msg_search_keys.insert(key).second)
        return;
    std::shared_ptr<TClientMsg> result = std::move(msg);
    _client_msg_search_dict[key].push_back(result);
    _client_msg_search.push_back(std::move(result));
}

// The index is keyed by the low 32 bits; only a copy with the whole id counts.
std::vector<TClientMsg*> TClient::search_copies(std::int64_t id) const
{
    std::vector<TClientMsg*> copies;
    auto entry = _client_msg_search_dict.find(search_key(id));
    if (entry == _client_msg_search_dict.end())
        return copies;
    for (const auto& copy : entry->second)
        if (auto msg = copy.lock(); msg && msg->id() == id)
            copies.push_back(msg.get());
    return copies;
}

} // namespace protocol
