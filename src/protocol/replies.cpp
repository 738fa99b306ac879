/*
 * Reads and builds the server's reply packets. Replies with a fixed field list go through
 * read_packet and write_packet, driven by each reply's fields(). seq is not among those fields, so
 * the readers take it from the packet's first four bytes. The city flow list and the flow-number
 * refresh carry a counted array, so they are read by hand, and the city flow list is also built by
 * hand.
 */
#include "protocol/replies.h"

#include "protocol/body_reading.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "protocol/wire_fields.h"

#include <algorithm>

namespace protocol {

using platform::ByteReader;

namespace {

// seq is set only after a read succeeded, and a failed read stays empty.
template <class Reply> std::optional<Reply> read_reply(Packet packet)
{
    auto q = read_packet<Reply>(packet);
    if (q)
        q->seq = packet_seq(packet);
    return q;
}

} // namespace

std::optional<CmdResultReply> read_cmd_result(Packet packet)
{
    return read_reply<CmdResultReply>(packet);
}

std::optional<JsonReply> read_cmd_json(Packet packet)
{
    return read_reply<JsonReply>(packet);
}

std::optional<DataActionReply> read_cmd_data_action(Packet packet)
{
    return read_reply<DataActionReply>(packet);
}

std::optional<NotifyReply> read_cmd_notify(Packet packet)
{
    return read_reply<NotifyReply>(packet);
}

std::optional<CityFlowList> read_cmd_city_flow_list(Packet packet)
{
    return read_body(packet, [&](ByteReader& r) {
        CityFlowList q;
        q.seq = packet_seq(packet);
        q.code = r.get<std::uint16_t>();
        // The count comes before the pairs. can_hold is asked before the vectors are sized, so a
        // count that the remaining bytes cannot cover never sizes them; each pair counts as 4 + 8
        // bytes, so two pairs need 24.
        auto n = r.get<std::int32_t>();
        if (!r.can_hold(n, sizeof(std::int32_t) + sizeof(std::int64_t)))
            return q;
        q.flow_nos.resize(static_cast<std::size_t>(n));
        q.msg_ids.resize(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < q.flow_nos.size(); ++i) {
            q.flow_nos[i] = r.get<std::int32_t>();
            q.msg_ids[i] = r.get<std::int64_t>();
        }
        return q;
    });
}

std::optional<FlowNoRefreshReply> read_cmd_flow_no_refresh(Packet packet, std::span<std::int64_t> out)
{
    return read_body(packet, [&](ByteReader& r) {
        FlowNoRefreshReply q;
        q.seq = packet_seq(packet);
        // A negative count becomes 0, and a count larger than out fails the reader, as the
        // contract in replies.h for this call requires.
        q.n = std::max(r.get<std::int32_t>(), 0);
        if (static_cast<std::size_t>(q.n) > out.size())
            r.fail();
        if (!r.can_hold(q.n, sizeof(std::int64_t)))
            return q;
        for (std::int32_t i = 0; i < q.n; ++i)
            out[static_cast<std::size_t>(i)] = r.get<std::int64_t>();
        return q;
    });
}

std::optional<std::size_t> make_reply_result(Buffer buffer, const CmdResultReply& r)
{
    return write_packet(buffer, r.seq, reply_result, r);
}

std::optional<std::size_t> make_reply_json(Buffer buffer, const JsonReply& r)
{
    return write_packet(buffer, r.seq, reply_json, r);
}

std::optional<std::size_t> make_reply_data_action(Buffer buffer, const DataActionReply& r)
{
    return write_packet(buffer, r.seq, reply_data_action, r);
}

std::optional<std::size_t> make_reply_notify(Buffer buffer, const NotifyReply& r)
{
    return write_packet(buffer, r.seq, reply_notify, r);
}

std::optional<std::size_t> make_reply_city_flow_list(Buffer buffer, const CityFlowList& r)
{
    // The two vectors hold one pair per index, so unequal sizes cannot be written as pairs and are
    // refused.
    if (r.flow_nos.size() != r.msg_ids.size())
        return std::nullopt;
    // The packet goes out under the notify code, with notify_get_city_msg as the body's first
    // word, in the layout read_cmd_city_flow_list reads: code, count, then flow number and id
    // interleaved.
    PacketWriter w(buffer, r.seq, reply_notify);
    w.cmd_put_word(notify_get_city_msg);
    w.cmd_put_int(static_cast<std::int32_t>(r.flow_nos.size()));
    for (std::size_t i = 0; i < r.flow_nos.size(); ++i) {
        w.cmd_put_int(r.flow_nos[i]);
        w.cmd_put_int64(r.msg_ids[i]);
    }
    return w.finish();
}

std::optional<std::size_t> make_reply_flow_no_refresh(Buffer buffer, std::uint32_t seq,
                                                      std::span<const std::int64_t> values)
{
    return write_packet(buffer, seq, reply_flow_no_refresh, values);
}

} // namespace protocol
