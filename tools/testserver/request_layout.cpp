#include "request_layout.h"

#include "platform/bytes.h"
#include "protocol/commands.h"
#include "protocol/msg_rec.h"
#include "protocol/packet_writer.h"

#include <string_view>

namespace testserver {
namespace {

// One letter per field: i 32-bit, l 64-bit, d double, s text (16-bit count and bytes),
// a 32-bit count of 32-bit values, L 32-bit count of 64-bit values, R the waybill's fixed part.
std::optional<std::string_view> layout(std::uint16_t code)
{
    using namespace protocol;
    switch (code) {
    case cmd_echo: return "i";
    case cmd_login: return "ssss";
    case cmd_add_msg:
        return "R"
               "ssssssssssssssssss"
               "a"; // eighteen texts
    case cmd_get_city_msg: return "iiii";
    case cmd_search:
        return "di"
               "isisisisisis"
               "ssss"
               "lli"; // six places, four texts
    case cmd_search_msg:
        return "illi"
               "sssss"
               "i"
               "sss";
    case cmd_get_path: return "dssii";
    case cmd_get_flow_no_refresh: return "L";
    case cmd_get_msg: return "li";
    case cmd_change_status: return "li";
    case cmd_data_action: return "ssss";
    case cmd_deal: return "lis";
    case cmd_select_app_msg:
    case cmd_action_app_msg:
    case cmd_json_action: return "s";
    default: return std::nullopt;
    }
}

void skip_array(platform::ByteReader& r, std::size_t element_size)
{
    auto n = r.get<std::int32_t>();
    if (r.can_hold(n, element_size))
        r.get_bytes(static_cast<std::size_t>(n) * element_size);
}

} // namespace

std::optional<bool> body_matches_layout(std::span<const std::uint8_t> packet)
{
    auto r = protocol::body_reader(packet);
    if (!r)
        return false;
    auto fields = layout(protocol::read_head(packet)->cmd);
    if (!fields)
        return std::nullopt;
    for (char f : *fields) {
        switch (f) {
        case 'i': r->get<std::int32_t>(); break;
        case 'l': r->get<std::int64_t>(); break;
        case 'd': r->get<double>(); break;
        case 's': r->get_bytes(r->get<std::uint16_t>()); break;
        case 'a': skip_array(*r, sizeof(std::int32_t)); break;
        case 'L': skip_array(*r, sizeof(std::int64_t)); break;
        case 'R': r->get_bytes(protocol::msg_rec_body_size); break;
        }
    }
    return r->ok() && r->remaining() == 0;
}

} // namespace testserver
