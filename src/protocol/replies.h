#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Server packets: readers for the client and builders for the server side. A reader returns
// none for a packet whose fields run past its end; a builder returns the packet's size, or
// none when it would not fit the buffer. A reply's seq is the packet's id, the request it
// answers; fields(q, f) hands the body's fields to f in wire order.
namespace protocol {

struct CmdResultReply {
    std::uint32_t seq = 0;
    std::uint16_t cmd = 0;
    std::int32_t v = 0;
    std::int64_t id_msg = 0;
    std::string msg;
    static void fields(auto& q, auto&& f) { f(q.cmd, q.v, q.id_msg, q.msg); }
};

struct JsonReply {
    std::uint32_t seq = 0;
    std::string text;
    static void fields(auto& q, auto&& f) { f(q.text); }
};

struct DataActionReply {
    std::uint32_t seq = 0;
    std::string s1, s2, s3, s4;
    static void fields(auto& q, auto&& f) { f(q.s1, q.s2, q.s3, q.s4); }
};

struct NotifyReply {
    std::uint32_t seq = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;
    static void fields(auto& q, auto&& f) { f(q.code, q.value); }
};

// The flow list that opens the answer to a city load.
struct CityFlowList {
    std::uint32_t seq = 0;
    std::uint16_t code = 0;
    std::vector<std::int32_t> flow_nos;
    std::vector<std::int64_t> msg_ids;
};

struct FlowNoRefreshReply {
    std::uint32_t seq = 0;
    std::int32_t n = 0; // values written; a negative count on the wire gives 0
};

using Packet = std::span<const std::uint8_t>;
using Buffer = std::span<std::uint8_t>;

std::optional<CmdResultReply> read_cmd_result(Packet packet);
std::optional<JsonReply> read_cmd_json(Packet packet);
std::optional<DataActionReply> read_cmd_data_action(Packet packet);
std::optional<NotifyReply> read_cmd_notify(Packet packet);
std::optional<CityFlowList> read_cmd_city_flow_list(Packet packet);
// Writes the answer's values into out from index 0; a count larger than out is malformed.
std::optional<FlowNoRefreshReply> read_cmd_flow_no_refresh(Packet packet, std::span<std::int64_t> out);

std::optional<std::size_t> make_reply_result(Buffer buffer, const CmdResultReply& r);
std::optional<std::size_t> make_reply_json(Buffer buffer, const JsonReply& r);
std::optional<std::size_t> make_reply_data_action(Buffer buffer, const DataActionReply& r);
std::optional<std::size_t> make_reply_notify(Buffer buffer, const NotifyReply& r);
// A notify with code 3 whose value is the count of the (flow number, waybill id) pairs.
std::optional<std::size_t> make_reply_city_flow_list(Buffer buffer, const CityFlowList& r);
std::optional<std::size_t> make_reply_flow_no_refresh(Buffer buffer, std::uint32_t seq,
                                                      std::span<const std::int64_t> values);

} // namespace protocol
