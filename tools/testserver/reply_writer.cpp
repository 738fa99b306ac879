/*
 * Appends each reply packet to the output byte vector out_, stamped with seq_. Most replies are
 * built by a protocol make_reply function into a scratch buffer, which append then copies over.
 * waybill instead copies a packet that is already serialised and patches its command.
 */
#include "reply_writer.h"

#include "protocol/commands.h"
#include "protocol/head_rec.h"
#include "protocol/packet_writer.h"

#include <cstddef>
#include <cstring>

#include <stdexcept>

namespace testserver {

template <class Build> void ReplyWriter::append(Build&& build)
{
    // One packet-sized scratch buffer per thread, reused by every reply.
    static thread_local std::vector<std::uint8_t> buffer(protocol::max_packet_size);
    auto size = build(std::span<std::uint8_t>(buffer));
    // Every answer is sized to fit one packet; a refused one is the server's own fault.
    if (!size)
        throw std::logic_error("a reply does not fit one packet");
    out_->insert(out_->end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*size));
}

void ReplyWriter::result(std::uint16_t cmd, std::int32_t v, std::int64_t id_msg, const std::string& msg)
{
    append([&](auto b) { return protocol::make_reply_result(b, {seq_, cmd, v, id_msg, msg}); });
}

void ReplyWriter::notify(std::uint16_t code, std::int32_t value)
{
    append([&](auto b) { return protocol::make_reply_notify(b, {seq_, code, value}); });
}

void ReplyWriter::city_flow_list(std::vector<std::int32_t> flow_nos, std::vector<std::int64_t> ids)
{
    protocol::CityFlowList list{seq_, protocol::notify_get_city_msg, std::move(flow_nos), std::move(ids)};
    append([&](auto b) { return protocol::make_reply_city_flow_list(b, list); });
}

void ReplyWriter::waybill(std::span<const std::uint8_t> packet, std::uint16_t code)
{
    if (packet.empty())
        return;
    auto at = out_->size();
    out_->insert(out_->end(), packet.begin(), packet.end());
    // Overwrites only the header's cmd field, in host byte order, so the stored packet is resent
    // under the code the caller asks for.
    std::memcpy(out_->data() + at + offsetof(protocol::THead_Rec, cmd), &code, sizeof code);
}

void ReplyWriter::data_line(const std::string& action, const std::string& text)
{
    // Each data line goes out as its own data-action packet, carrying the action name and empty
    // trailing fields.
    append([&](auto b) { return protocol::make_reply_data_action(b, {seq_, action, text, {}, {}}); });
}

void ReplyWriter::flow_no_refresh(std::span<const std::int64_t> values)
{
    append([&](auto b) { return protocol::make_reply_flow_no_refresh(b, seq_, values); });
}

void ReplyWriter::json(const std::string& text)
{
    append([&](auto b) { return protocol::make_reply_json(b, {seq_, text}); });
}

} // namespace testserver
