#pragma once

// What the server sends, as bytes for a client's dispatch: waybills, city loads, search
// answers and status refresh answers.
#include "peer_packets.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "protocol/replies.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace server_packets {

using Bytes = std::vector<std::uint8_t>;

struct Waybill {
    std::int64_t id = 0;
    std::int32_t city_id = 0;
    std::int32_t city_id_end = 0;
    std::vector<std::int32_t> path_city_id = {};
    std::int32_t address_id_send = 0;
    std::int32_t address_id_receive = 0;
    std::int32_t statue = 0;
    bool is_deal = false;
    std::uint16_t cmd = protocol::reply_msg;
    platform::TDateTime time = 0; // when it was published
};

inline void append(Bytes& all, const Bytes& packet)
{
    all.insert(all.end(), packet.begin(), packet.end());
}

// Packets back to back, as one hand-over of the socket thread.
inline Bytes batch(std::initializer_list<Bytes> packets)
{
    Bytes all;
    for (const auto& p : packets)
        append(all, p);
    return all;
}

inline Bytes waybill(const Waybill& w)
{
    protocol::TClientMsg m;
    m.set_id(w.id);
    m.set_cmd(w.cmd);
    m.set_city_id(w.city_id);
    m.set_city_id_end(w.city_id_end);
    m.path_city_id = w.path_city_id;
    m.set_address_id_send(w.address_id_send);
    m.set_address_id_receive(w.address_id_receive);
    m.set_statue(w.statue);
    m.set_is_deal(w.is_deal);
    m.mutable_rec().time = w.time;
    m.set_msg("钢材 20 件");
    m.set_path("_");
    return protocol::build_packet([&](protocol::Buffer b) { return m.save(b); });
}

// (flow number, waybill id) pairs announcing a city load.
inline Bytes flow_list(const std::vector<std::pair<std::int32_t, std::int64_t>>& pairs)
{
    protocol::CityFlowList list;
    for (auto [flow_no, id] : pairs) {
        list.flow_nos.push_back(flow_no);
        list.msg_ids.push_back(id);
    }
    return protocol::build_packet([&](protocol::Buffer b) { return protocol::make_reply_city_flow_list(b, list); });
}

inline Bytes notify(std::uint16_t code)
{
    return protocol::build_packet([&](protocol::Buffer b) { return protocol::make_reply_notify(b, {0, code, 0}); });
}

inline Bytes result(std::uint16_t cmd, std::int64_t id_msg = 0, std::uint32_t seq = 0)
{
    return test_support::result_packet({seq, cmd, 1, id_msg, ""});
}

inline Bytes refresh_answer(const std::vector<std::int64_t>& values)
{
    return protocol::build_packet(
        [&](protocol::Buffer b) { return protocol::make_reply_flow_no_refresh(b, 0, values); });
}

// A whole city load in one hand-over: the list, every listed waybill with flow numbers
// counted from first_flow_no, the load's result with the server's count of the city's waybills.
inline Bytes city_load(const std::vector<Waybill>& waybills, std::int32_t first_flow_no = 0, std::int64_t count = 0)
{
    std::vector<std::pair<std::int32_t, std::int64_t>> pairs;
    for (const auto& w : waybills)
        pairs.emplace_back(first_flow_no + static_cast<std::int32_t>(pairs.size()), w.id);
    Bytes all = flow_list(pairs);
    for (const auto& w : waybills)
        append(all, waybill(w));
    append(all, result(protocol::cmd_get_city_msg, count));
    return all;
}

// A search answer in one hand-over: the opening notify, the waybills, the result for request seq.
inline Bytes search_answer(const std::vector<Waybill>& waybills, std::uint32_t seq = 0)
{
    Bytes all = notify(protocol::notify_search_msg);
    for (const auto& w : waybills)
        append(all, waybill(w));
    append(all, result(protocol::cmd_search_msg, static_cast<std::int64_t>(waybills.size()), seq));
    return all;
}

} // namespace server_packets
