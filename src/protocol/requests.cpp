#include "protocol/requests.h"

#include "protocol/body_reading.h"
#include "protocol/commands.h"
#include "protocol/packet_writer.h"
#include "protocol/wire_text.h"

namespace protocol {

using platform::ByteReader;

std::optional<std::size_t> make_cmd_echo(Buffer buffer, std::int32_t seq)
{
    PacketWriter w(buffer, seq, cmd_echo);
    w.cmd_put_int(1);
    return w.finish();
}

std::optional<std::size_t> make_cmd_login(Buffer buffer, std::int32_t seq, const LoginRequest& r)
{
    PacketWriter w(buffer, seq, cmd_login);
    w.cmd_put_str(r.user);
    w.cmd_put_str(r.pass);
    w.cmd_put_str(r.softtype);
    w.cmd_put_str(r.client_version);
    return w.finish();
}

std::optional<std::size_t> make_cmd_get_city_msg(Buffer buffer, std::int32_t seq, const CityMsgRequest& r)
{
    PacketWriter w(buffer, seq, cmd_get_city_msg);
    w.cmd_put_int(r.city_id);
    w.cmd_put_int(r.first_flow_no);
    w.cmd_put_int(r.last_flow_no);
    w.cmd_put_int(r.count);
    return w.finish();
}

std::optional<std::size_t> make_cmd_search(Buffer buffer, std::int32_t seq, const SearchRequest& r)
{
    PacketWriter w(buffer, seq, cmd_search);
    w.cmd_put_double(r.time);
    w.cmd_put_int(r.a_city_id);
    for (const auto* places : {&r.from, &r.to}) {
        for (const auto& p : *places) {
            w.cmd_put_int(p.id);
            w.cmd_put_str(p.name);
        }
    }
    for (const auto* s : {&r.msg, &r.tel, &r.user, &r.remark})
        w.cmd_put_str(*s);
    w.cmd_put_int64(r.start_id);
    w.cmd_put_int64(r.end_id);
    w.cmd_put_int(r.max_count);
    return w.finish();
}

std::optional<std::size_t> make_cmd_search_msg(Buffer buffer, std::int32_t seq, const SearchMsgRequest& r)
{
    PacketWriter w(buffer, seq, cmd_search_msg);
    w.cmd_put_int(r.city_id);
    w.cmd_put_int64(r.start_id);
    w.cmd_put_int64(r.end_id);
    w.cmd_put_int(r.count);
    for (const auto& to : r.to)
        w.cmd_put_str(to);
    w.cmd_put_str(r.keyword);
    w.cmd_put_int(r.is_mymsg ? 1 : 0);
    w.cmd_put_str(r.my_station);
    w.cmd_put_str(r.id_str);
    w.cmd_put_str(r.statue);
    return w.finish();
}

std::optional<std::size_t> make_cmd_get_path(Buffer buffer, std::int32_t seq, const GetPathRequest& r)
{
    PacketWriter w(buffer, seq, cmd_get_path);
    w.cmd_put_double(r.time);
    w.cmd_put_str(r.s_from);
    w.cmd_put_str(r.s_to);
    w.cmd_put_int(r.max_path);
    w.cmd_put_int(r.allow_same_city);
    return w.finish();
}

std::optional<std::size_t> make_cmd_flow_no_refresh(Buffer buffer, std::int32_t seq, std::span<const std::int64_t> ids)
{
    PacketWriter w(buffer, seq, cmd_get_flow_no_refresh);
    w.cmd_put_int(static_cast<std::int32_t>(ids.size()));
    for (auto id : ids)
        w.cmd_put_int64(id);
    return w.finish();
}

std::optional<std::size_t> make_cmd_get_msg(Buffer buffer, std::int32_t seq, const GetMsgRequest& r)
{
    PacketWriter w(buffer, seq, cmd_get_msg);
    w.cmd_put_int64(r.id);
    w.cmd_put_int(r.option);
    return w.finish();
}

std::optional<std::size_t> make_cmd_change_status(Buffer buffer, std::int32_t seq, const ChangeStatusRequest& r)
{
    PacketWriter w(buffer, seq, cmd_change_status);
    w.cmd_put_int64(r.id);
    w.cmd_put_int(r.status);
    return w.finish();
}

std::optional<std::size_t> make_cmd_data_action(Buffer buffer, std::int32_t seq, const DataActionRequest& r)
{
    PacketWriter w(buffer, seq, cmd_data_action);
    for (const auto* s : {&r.action, &r.p1, &r.p2, &r.p3})
        w.cmd_put_str(*s);
    return w.finish();
}

std::optional<std::size_t> make_cmd_deal(Buffer buffer, std::int32_t seq, const DealRequest& r)
{
    PacketWriter w(buffer, seq, cmd_deal);
    w.cmd_put_int64(r.id);
    w.cmd_put_int(r.data);
    w.cmd_put_str(r.deal_param);
    return w.finish();
}

namespace {

std::optional<std::size_t> make_text_request(Buffer buffer, std::int32_t seq, std::uint16_t code,
                                             const std::string& text)
{
    PacketWriter w(buffer, seq, code);
    w.cmd_put_str(text);
    return w.finish();
}

} // namespace

std::optional<std::size_t> make_cmd_select_app_msg(Buffer buffer, std::int32_t seq, const std::string& param)
{
    return make_text_request(buffer, seq, cmd_select_app_msg, param);
}

std::optional<std::size_t> make_cmd_action_app_msg(Buffer buffer, std::int32_t seq, const std::string& param)
{
    return make_text_request(buffer, seq, cmd_action_app_msg, param);
}

std::optional<std::size_t> make_cmd_json(Buffer buffer, std::int32_t seq, const std::string& json)
{
    return make_text_request(buffer, seq, cmd_json_action, json);
}

std::optional<std::int32_t> read_request_echo(Packet packet)
{
    return read_body(packet, [](ByteReader& r) { return r.get<std::int32_t>(); });
}

std::optional<LoginRequest> read_request_login(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        LoginRequest q;
        for (auto* s : {&q.user, &q.pass, &q.softtype, &q.client_version})
            *s = get_text(r);
        return q;
    });
}

std::optional<CityMsgRequest> read_request_get_city_msg(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        CityMsgRequest q;
        for (auto* v : {&q.city_id, &q.first_flow_no, &q.last_flow_no, &q.count})
            *v = r.get<std::int32_t>();
        return q;
    });
}

std::optional<SearchRequest> read_request_search(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        SearchRequest q;
        q.time = r.get<double>();
        q.a_city_id = r.get<std::int32_t>();
        for (auto* places : {&q.from, &q.to}) {
            for (auto& p : *places) {
                p.id = r.get<std::int32_t>();
                p.name = get_text(r);
            }
        }
        for (auto* s : {&q.msg, &q.tel, &q.user, &q.remark})
            *s = get_text(r);
        q.start_id = r.get<std::int64_t>();
        q.end_id = r.get<std::int64_t>();
        q.max_count = r.get<std::int32_t>();
        return q;
    });
}

std::optional<SearchMsgRequest> read_request_search_msg(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        SearchMsgRequest q;
        q.city_id = r.get<std::int32_t>();
        q.start_id = r.get<std::int64_t>();
        q.end_id = r.get<std::int64_t>();
        q.count = r.get<std::int32_t>();
        for (auto& to : q.to)
            to = get_text(r);
        q.keyword = get_text(r);
        q.is_mymsg = r.get<std::int32_t>() != 0;
        for (auto* s : {&q.my_station, &q.id_str, &q.statue})
            *s = get_text(r);
        return q;
    });
}

std::optional<GetPathRequest> read_request_get_path(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        GetPathRequest q;
        q.time = r.get<double>();
        q.s_from = get_text(r);
        q.s_to = get_text(r);
        q.max_path = r.get<std::int32_t>();
        q.allow_same_city = r.get<std::int32_t>();
        return q;
    });
}

std::optional<std::vector<std::int64_t>> read_request_flow_no_refresh(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        std::vector<std::int64_t> out;
        auto n = r.get<std::int32_t>();
        if (!r.can_hold(n, sizeof(std::int64_t)))
            return out;
        out.resize(static_cast<std::size_t>(n));
        for (auto& id : out)
            id = r.get<std::int64_t>();
        return out;
    });
}

std::optional<GetMsgRequest> read_request_get_msg(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        GetMsgRequest q;
        q.id = r.get<std::int64_t>();
        q.option = r.get<std::int32_t>();
        return q;
    });
}

std::optional<ChangeStatusRequest> read_request_change_status(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        ChangeStatusRequest q;
        q.id = r.get<std::int64_t>();
        q.status = r.get<std::int32_t>();
        return q;
    });
}

std::optional<DataActionRequest> read_request_data_action(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        DataActionRequest q;
        for (auto* s : {&q.action, &q.p1, &q.p2, &q.p3})
            *s = get_text(r);
        return q;
    });
}

std::optional<DealRequest> read_request_deal(Packet packet)
{
    return read_body(packet, [](ByteReader& r) {
        DealRequest q;
        q.id = r.get<std::int64_t>();
        q.data = r.get<std::int32_t>();
        q.deal_param = get_text(r);
        return q;
    });
}

std::optional<std::string> read_request_text(Packet packet)
{
    return read_body(packet, [](ByteReader& r) { return get_text(r); });
}

} // namespace protocol
