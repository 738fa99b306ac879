// Keeping shown waybills current: the status refresh of drawn waybills and the local
// updates a screen applies right after it changed a waybill on the server.
#include "protocol/client.h"

#include "platform/text_split.h"
#include "platform/whole_number.h"
#include "protocol/client_msg.h"
#include "protocol/replies.h"
#include "protocol/waybill_states.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace protocol {

namespace {

constexpr std::size_t max_path_cities = 10;

} // namespace

void TClient::add_flow_no_refresh(std::int64_t v)
{
    _flow_no_refresh_dict[v].painted = platform::now();
}

RequestNo TClient::get_flow_no_refresh()
{
    _get_flow_no_refresh_time = platform::now();
    std::vector<std::int64_t> ids = next_flow_no_refresh_ids();
    if (ids.empty())
        return std::nullopt;
    RequestNo no = queue_request(request_buffer_size,
                                 [&](Buffer b, std::int32_t seq) { return make_cmd_flow_no_refresh(b, seq, ids); });
    ++_flow_no_refresh_round;
    for (auto id : ids)
        _flow_no_refresh_dict[id].asked_in = _flow_no_refresh_round;
    return no;
}

// A waybill leaves the registry when an answer names it or when it has not been painted for a
// while: ids the server never answers, and rows scrolled away, do not pile up. Those not asked
// for longest go first, and among them the most recently painted, so the rows on screen are
// asked for at once and the rest take turns.
std::vector<std::int64_t> TClient::next_flow_no_refresh_ids()
{
    const platform::TDateTime now = platform::now();
    std::erase_if(_flow_no_refresh_dict, [now](const auto& entry) {
        return platform::milliseconds_between(now, entry.second.painted) > flow_no_refresh_keep_ms;
    });
    std::vector<std::pair<std::int64_t, RefreshEntry>> waiting(_flow_no_refresh_dict.begin(),
                                                               _flow_no_refresh_dict.end());
    const auto asked = std::min(waiting.size(), flow_no_refresh_batch);
    const auto turn = [](const auto& e) { return std::tuple(e.second.asked_in, -e.second.painted, e.first); };
    std::ranges::partial_sort(waiting, waiting.begin() + static_cast<std::ptrdiff_t>(asked), {}, turn);
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < asked; ++i)
        ids.push_back(waiting[i].first);
    return ids;
}

// An answer longer than the receive area is dropped whole.
void TClient::on_flow_no_refresh(std::span<const std::uint8_t> packet)
{
    auto r = read_cmd_flow_no_refresh(packet, _flow_no_refresh_data);
    if (!r)
        return;
    for (std::int32_t i = 0; i + 1 < r->n; i += 2) {
        std::int64_t id = _flow_no_refresh_data[static_cast<std::size_t>(i)];
        auto wire_value = _flow_no_refresh_data[static_cast<std::size_t>(i) + 1];
        auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(wire_value));
        // A refresh answer marks a concluded waybill by adding the offset to its state.
        bool concluded = value >= concluded_offset;
        std::int32_t statue = concluded ? value - concluded_offset : value;
        for (auto* msg : city_copies(id)) {
            msg->set_statue(statue);
            msg->set_is_deal(concluded);
        }
        if (concluded)
            remove_city_msg(id);
        for (auto* msg : search_copies(id)) {
            msg->set_statue(statue);
            msg->set_is_deal(concluded);
        }
        _flow_no_refresh_dict.erase(id);
    }
}

void TClient::change_status_local(std::int64_t id, std::int32_t status)
{
    set_msg_statue_by_id(id, status);
}

void TClient::set_msg_statue_by_id(std::int64_t id, std::int32_t statue)
{
    for (auto* msg : city_copies(id))
        msg->set_statue(statue);
    for (auto* msg : search_copies(id))
        msg->set_statue(statue);
}

// A concluded waybill leaves the city feed; its search copy stays, showing the new state.
void TClient::change_msg_deal(std::int64_t id, bool is_deal, std::int32_t deal_user_id)
{
    for (auto* msg : city_copies(id)) {
        msg->set_is_deal(is_deal);
        msg->set_deal_user_id(deal_user_id);
    }
    if (is_deal)
        remove_city_msg(id);
    for (auto* msg : search_copies(id)) {
        msg->set_is_deal(is_deal);
        msg->set_deal_user_id(deal_user_id);
    }
}

// deal_param: station names joined by "->", a TAB, their city codes joined by ",".
void TClient::set_msg_path(std::int64_t id, const std::string& deal_param)
{
    std::string names;
    std::vector<std::string> stations;
    std::vector<std::int32_t> codes;
    auto parts = platform::split_text(deal_param, "\t");
    if (parts.size() == 2) {
        names = parts[0];
        stations = platform::split_text(parts[0], "->");
        for (const auto& text : platform::split_text(parts[1], ","))
            codes.push_back(platform::whole_number(text).value_or(0));
    }
    for (auto* msg : city_copies(id))
        apply_msg_path(*msg, names, stations, codes);
    for (auto* msg : search_copies(id))
        apply_msg_path(*msg, names, stations, codes);
}

// Three or more cities make a transfer route whose first leg now waits for approval; two make
// a direct route, concluded with no later step yet.
void TClient::apply_msg_path(TClientMsg& msg, const std::string& names, const std::vector<std::string>& stations,
                             const std::vector<std::int32_t>& codes)
{
    if (codes.size() >= 3) {
        msg.set_type_id(4);
        msg.set_statue(state_wait_transfer);
        if (stations.size() >= 3) {
            msg.set_station_from(stations[0]);
            msg.set_station_to(stations[1]);
        }
    } else if (codes.size() == 2) {
        msg.set_statue(state_concluded);
        if (stations.size() == 2) {
            msg.set_station_from(stations[0]);
            msg.set_station_to(stations[1]);
        }
    }
    if (codes.size() >= 2) {
        msg.set_city_id_end(codes[1]);
        msg.set_path(names);
    }
    auto kept = std::min(codes.size(), max_path_cities);
    msg.path_city_id.assign(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(kept));
}

void TClient::remove_city_msg(std::int64_t id)
{
    remove_reloaded_msg(id);
    auto entry = _client_msg_city_dict.find(id);
    if (entry == _client_msg_city_dict.end())
        return;
    TClientMsg* msg = entry->second;
    _client_msg_city_dict.erase(entry);
    std::erase(_client_msg_xian, msg);
    std::erase_if(_client_msg_city, [msg](const auto& owned) { return owned.get() == msg; });
}

TClientMsg* TClient::city_copy(std::int64_t id) const
{
    auto entry = _client_msg_city_dict.find(id);
    return entry == _client_msg_city_dict.end() ? nullptr : entry->second;
}

} // namespace protocol
