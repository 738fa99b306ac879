// The feed read anew after a login. The new connection may lead to the same server, whose feed
// goes on where it was, or to a restarted one, which numbers its waybills anew and holds other
// ones (one concluded before may be open again): only reading the whole feed tells. Meanwhile the
// feed shown keeps its rows, and gains the waybills that came since; once the new load has
// caught up, the server's feed takes its place. A feed found to be another one takes it at once.
#include "protocol/client.h"

#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/head_rec.h"

#include <algorithm>
#include <utility>

namespace protocol {

// A load still queued, or one whose list was open, asked by the old numbers: it is left behind.
// An empty feed has nothing to keep and is simply loaded from its start.
void TClient::reload_city_feed()
{
    std::erase_if(_ms_send, [this](const QueuedRequest& q) {
        const bool city_load = read_head(q.bytes)->cmd == cmd_get_city_msg;
        if (city_load)
            note_dropped(q.seq, WaitFailure::line_down);
        return city_load;
    });
    _city_id_map.clear();
    if (_client_msg_city.empty()) {
        restart_city_feed();
        return;
    }
    FeedReload reload;
    const auto [first, last] =
        std::ranges::minmax_element(_client_msg_city, {}, [](const auto& m) { return m->city_flow_no; });
    // A feed at its limit has let go of its oldest waybills, which the server still lists.
    const bool full = _client_msg_city.size() >= static_cast<std::size_t>(_max_city_msg_count);
    reload.held_first = full ? (*first)->city_flow_no : 0;
    reload.held_last = (*last)->city_flow_no;
    _feed_reload = std::move(reload);
    _get_city_msg_time = platform::now() - platform::one_day;
}

// A waybill newer than the feed shown shows at once, as it would without the new login, unless
// the server's feed is known to be another one.
void TClient::file_reloaded_msg(std::unique_ptr<TClientMsg> msg, bool listed)
{
    FeedReload& reload = *_feed_reload;
    const TClientMsg* held = city_copy(msg->id());
    if (listed)
        note_other_feed(*msg, held);
    if (!reload.other_feed && msg->city_flow_no > _city_flow_no_max && !held) {
        auto shown = msg->clone();
        shown->city_flow_no = msg->city_flow_no;
        add_city_msg(std::move(shown));
    }
    if (reload.dict.contains(msg->id()))
        return;
    if (reload.msgs.size() >= static_cast<std::size_t>(_max_city_msg_count)) {
        auto lowest = reload.msgs.begin();
        if (msg->city_flow_no <= lowest->first)
            return;
        reload.dict.erase(lowest->second->id());
        reload.msgs.erase(lowest);
    }
    TClientMsg* filed = msg.get();
    reload.msgs.emplace(msg->city_flow_no, std::move(msg));
    reload.dict.emplace(filed->id(), filed);
    reload.load_ids.push_back(filed->id());
}

// What the first load, or one asked before the login, brought lies past the numbers the reload
// reads from the start: it leaves the new feed, which reads it again in turn. Once the reload
// has reached the feed's end, or the feed is known to be another one whose rows the feed shown
// only misrepresents, the new feed takes the place of the rows.
void TClient::end_reload_load(std::int32_t seq, bool reached_end)
{
    FeedReload& reload = *_feed_reload;
    if (!reload.tail_no || seq <= *reload.tail_no) {
        for (auto id : std::exchange(reload.load_ids, {}))
            remove_reloaded_msg(id);
        return;
    }
    reload.asked_flow_no_max = std::max(reload.asked_flow_no_max, _city_list_flow_no_max);
    if (reached_end || reload.other_feed)
        take_reloaded_feed();
}

// The same server lists every waybill of the feed shown under the number it had and with the
// time it was published at, and none that the feed lacks among the numbers it spans: a waybill
// that left the feed does not come back. Anything else is another feed; a restarted server
// may even hand out the same numbers again, to other waybills. `held` is the feed's copy of msg.
void TClient::note_other_feed(const TClientMsg& msg, const TClientMsg* held)
{
    FeedReload& reload = *_feed_reload;
    if (reload.other_feed)
        return;
    const std::int32_t flow_no = msg.city_flow_no;
    const bool other = held ? held->city_flow_no != flow_no || held->time() != msg.time()
                            : flow_no >= reload.held_first && flow_no <= reload.held_last;
    if (!other)
        return;
    reload.other_feed = true;
    ++_city_feed_restarts;
}

// A waybill concluded meanwhile must not come back with the feed read before.
void TClient::remove_reloaded_msg(std::int64_t id)
{
    if (!_feed_reload)
        return;
    FeedReload& reload = *_feed_reload;
    auto entry = reload.dict.find(id);
    if (entry == reload.dict.end())
        return;
    const TClientMsg* msg = entry->second;
    reload.dict.erase(entry);
    auto [first, end] = reload.msgs.equal_range(msg->city_flow_no);
    reload.msgs.erase(std::ranges::find_if(first, end, [msg](const auto& e) { return e.second.get() == msg; }));
}

// In flow order, as a load from the start files them: the rows that stay keep their order.
void TClient::take_reloaded_feed()
{
    FeedReload reload = std::move(*_feed_reload);
    _feed_reload.reset();
    clear_client_msg_city();
    _city_flow_no_max = -1;
    for (auto& [flow_no, msg] : reload.msgs)
        add_city_msg(std::move(msg));
    ++_city_feed_reloads;
}

std::vector<TClientMsg*> TClient::city_copies(std::int64_t id) const
{
    std::vector<TClientMsg*> copies;
    if (TClientMsg* shown = city_copy(id))
        copies.push_back(shown);
    if (_feed_reload)
        if (auto entry = _feed_reload->dict.find(id); entry != _feed_reload->dict.end())
            copies.push_back(entry->second);
    return copies;
}

} // namespace protocol
