/*
 * Declares the request records and the builders and readers for them. Each record is a plain
 * aggregate: its fields() gives the wire order, and its defaulted == compares all members, so a
 * request that was read back can be compared with the one that was built. Builders take the record
 * by const reference together with a caller's seq, and readers return a new record.
 */
#pragma once

#include "platform/date_time.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Request packets: builders for the client and readers for the server side. Every builder
// writes one packet into the caller's buffer and returns its size (12 + body), or none when
// the packet would not fit. Every reader returns none for a packet that is not well formed.
//
// Each request lists its fields in wire order once, in fields(q, f), which hands them all to f:
// its builder, its reader and the test server's check of a body's layout all walk that list
// (wire_fields.h says how each type of field travels).
namespace protocol {

struct LoginRequest {
    std::string user, pass, softtype, client_version;

    // The order of this call is the wire order for both the builder and the reader, so reordering
    // it changes the protocol on both sides.
    static void fields(auto& q, auto&& f) { f(q.user, q.pass, q.softtype, q.client_version); }
    bool operator==(const LoginRequest&) const = default;
};

struct CityMsgRequest {
    std::int32_t city_id = 0;
    std::int32_t first_flow_no = 0;
    std::int32_t last_flow_no = 0;
    std::int32_t count = 0;

    static void fields(auto& q, auto&& f) { f(q.city_id, q.first_flow_no, q.last_flow_no, q.count); }
    bool operator==(const CityMsgRequest&) const = default;
};

// Place is a nested record with its own fields(). SearchRequest passes its arrays of three Places
// to f whole, and wire_fields.h decides how an array and a nested record travel.
struct Place {
    std::int32_t id = 0;
    std::string name;

    static void fields(auto& q, auto&& f) { f(q.id, q.name); }
    bool operator==(const Place&) const = default;
};

struct SearchRequest {
    // TDateTime comes from platform/date_time.h, and wire_fields.h sets its wire form as it does
    // for every other field type.
    platform::TDateTime time = 0;
    std::int32_t a_city_id = 0;
    // The array is fixed at three Places each way, and unused entries keep id 0 and an empty name.
    std::array<Place, 3> from, to;
    std::string msg, tel, user, remark;
    std::int64_t start_id = 0;
    std::int64_t end_id = 0;
    std::int32_t max_count = 0;

    static void fields(auto& q, auto&& f)
    {
        // The wire order is: time, city, the from Places, the to Places, four texts, the id range
        // and max_count.
        f(q.time, q.a_city_id, q.from, q.to, q.msg, q.tel, q.user, q.remark, q.start_id, q.end_id, q.max_count);
    }
    bool operator==(const SearchRequest&) const = default;
};

struct SearchMsgRequest {
    std::int32_t city_id = 0;
    std::int64_t start_id = 0;
    std::int64_t end_id = 0;
    std::int32_t count = 0;
    // Four texts are held in a fixed array and passed to f as one field.
    std::array<std::string, 4> to;
    std::string keyword;
    bool is_mymsg = false;
    std::string my_station, id_str, statue;

    static void fields(auto& q, auto&& f)
    {
        // The id range comes before count here, unlike SearchRequest, where max_count comes last.
        f(q.city_id, q.start_id, q.end_id, q.count, q.to, q.keyword, q.is_mymsg, q.my_station, q.id_str, q.statue);
    }
    bool operator==(const SearchMsgRequest&) const = default;
};

struct GetPathRequest {
    platform::TDateTime time = 0;
    std::string s_from, s_to;
    std::int32_t max_path = 0;
    // This is an int32 rather than a bool, so it travels as an int32, like max_path.
    std::int32_t allow_same_city = 0;

    static void fields(auto& q, auto&& f) { f(q.time, q.s_from, q.s_to, q.max_path, q.allow_same_city); }
    bool operator==(const GetPathRequest&) const = default;
};

// GetMsgRequest and ChangeStatusRequest share a layout, an int64 followed by an int32, so only the
// command code in the header tells their packets apart.
struct GetMsgRequest {
    std::int64_t id = 0;
    std::int32_t option = 0;

    static void fields(auto& q, auto&& f) { f(q.id, q.option); }
    bool operator==(const GetMsgRequest&) const = default;
};

struct ChangeStatusRequest {
    std::int64_t id = 0;
    std::int32_t status = 0;

    static void fields(auto& q, auto&& f) { f(q.id, q.status); }
    bool operator==(const ChangeStatusRequest&) const = default;
};

// Four texts, with the action first; DataActionReply also answers with four texts.
struct DataActionRequest {
    std::string action, p1, p2, p3;

    static void fields(auto& q, auto&& f) { f(q.action, q.p1, q.p2, q.p3); }
    bool operator==(const DataActionRequest&) const = default;
};

struct DealRequest {
    std::int64_t id = 0;
    std::int32_t data = 0;
    std::string deal_param;

    static void fields(auto& q, auto&& f) { f(q.id, q.data, q.deal_param); }
    bool operator==(const DealRequest&) const = default;
};

using Buffer = std::span<std::uint8_t>;
using Packet = std::span<const std::uint8_t>;

// The only builder without a record, because its body is fixed.
std::optional<std::size_t> make_cmd_echo(Buffer buffer, std::int32_t seq);
std::optional<std::size_t> make_cmd_login(Buffer buffer, std::int32_t seq, const LoginRequest& r);
std::optional<std::size_t> make_cmd_get_city_msg(Buffer buffer, std::int32_t seq, const CityMsgRequest& r);
std::optional<std::size_t> make_cmd_search(Buffer buffer, std::int32_t seq, const SearchRequest& r);
std::optional<std::size_t> make_cmd_search_msg(Buffer buffer, std::int32_t seq, const SearchMsgRequest& r);
std::optional<std::size_t> make_cmd_get_path(Buffer buffer, std::int32_t seq, const GetPathRequest& r);
// Takes the ids as a span, so an array or a vector can be passed as it is; the reader returns them
// in a vector.
std::optional<std::size_t> make_cmd_flow_no_refresh(Buffer buffer, std::int32_t seq, std::span<const std::int64_t> ids);
std::optional<std::size_t> make_cmd_get_msg(Buffer buffer, std::int32_t seq, const GetMsgRequest& r);
std::optional<std::size_t> make_cmd_change_status(Buffer buffer, std::int32_t seq, const ChangeStatusRequest& r);
std::optional<std::size_t> make_cmd_data_action(Buffer buffer, std::int32_t seq, const DataActionRequest& r);
std::optional<std::size_t> make_cmd_deal(Buffer buffer, std::int32_t seq, const DealRequest& r);
// Three builders send a single string body, and read_request_text is the reader they share.
std::optional<std::size_t> make_cmd_select_app_msg(Buffer buffer, std::int32_t seq, const std::string& param);
std::optional<std::size_t> make_cmd_action_app_msg(Buffer buffer, std::int32_t seq, const std::string& param);
std::optional<std::size_t> make_cmd_json(Buffer buffer, std::int32_t seq, const std::string& json);

// The server's side: the body of a request packet.
std::optional<std::int32_t> read_request_echo(Packet packet);
std::optional<LoginRequest> read_request_login(Packet packet);
std::optional<CityMsgRequest> read_request_get_city_msg(Packet packet);
std::optional<SearchRequest> read_request_search(Packet packet);
std::optional<SearchMsgRequest> read_request_search_msg(Packet packet);
std::optional<GetPathRequest> read_request_get_path(Packet packet);
std::optional<std::vector<std::int64_t>> read_request_flow_no_refresh(Packet packet);
std::optional<GetMsgRequest> read_request_get_msg(Packet packet);
std::optional<ChangeStatusRequest> read_request_change_status(Packet packet);
std::optional<DataActionRequest> read_request_data_action(Packet packet);
std::optional<DealRequest> read_request_deal(Packet packet);
// Requests 13, 14 and 15 carry one text.
std::optional<std::string> read_request_text(Packet packet);

} // namespace protocol
