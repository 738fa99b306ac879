#include "protocol/client_msg.h"

#include "platform/text.h"

#include "protocol/split_text.h"

#include <algorithm>
#include <vector>

namespace protocol {

namespace {

constexpr std::string_view route_separator = "->";

bool names_none(std::string_view text)
{
    return !text.empty() && text.front() == '_';
}

// Station names are typed by people: Latin letters may differ in case, nothing else may.
bool same_station(std::string_view a, std::string_view b)
{
    return platform::equal_ignoring_ascii_case(a, b);
}

struct Step {
    std::int32_t from_statue;
    bool at_station_to; // which end of the leg takes the step
    const char* line;
};

// Who moves a concluded leg on: the destination approves a transfer, registers the arrival
// and the delivery; the departure station receives the goods and dispatches them.
constexpr Step steps[] = {
    {11, true, "12:同意中转"},
    {0, false, "103:已收件"},
    {103, false, "101:已出发"},
    {101, true, "102:已到达"},
    {102, true, "100:已派件"},
};

} // namespace

std::unique_ptr<TClientMsg> TClientMsg::clone()
{
    std::vector<std::uint8_t> buffer(serialised_size());
    auto copy = std::make_unique<TClientMsg>();
    if (save(buffer) && copy->load(buffer))
        return copy;
    // Only a waybill built here can be too long for one packet; copy it as it stands.
    copy = std::make_unique<TClientMsg>(*this);
    copy->city_flow_no = 0;
    return copy;
}

void TClientMsg::get_action(platform::StringList& sl, std::string_view login_station,
                            std::int32_t user_cityid) const
{
    sl.clear();
    if (!is_deal()) {
        if (have_path() || city_id() == user_cityid)
            sl.add("0:成交确认");
        return;
    }
    for (const auto& step : steps) {
        if (step.from_statue != statue())
            continue;
        if (same_station(step.at_station_to ? station_to() : station_from(), login_station))
            sl.add(step.line);
        return;
    }
}

bool TClientMsg::have_path() const { return !names_none(path()); }
bool TClientMsg::have_station_from() const { return !names_none(station_from()); }
bool TClientMsg::have_station_to() const { return !names_none(station_to()); }

bool TClientMsg::check_city_id_in_path(std::int32_t cid) const
{
    return std::ranges::find(path_city_id, cid) != path_city_id.end();
}

std::string TClientMsg::get_msg_state(std::string_view login_user) const
{
    if (!is_deal())
        return "未成交";
    if (statue() == 11 && station_to() == login_user)
        return "请求中转";
    return get_statue_name(statue());
}

std::string TClientMsg::get_msg_type() const
{
    switch (type_id()) {
    case 1: return "货源";
    case 2: return "车源";
    case 3: return "直达运单";
    case 4: return "中转运单";
    default: return {};
    }
}

std::string TClientMsg::get_end_station() const
{
    if (!have_path())
        return {};
    auto pieces = split_text(path(), route_separator);
    return pieces.empty() ? std::string() : pieces.back();
}

std::string TClientMsg::get_begin_end_station() const
{
    auto pieces = split_text(path(), route_separator);
    if (pieces.size() < 2)
        return pieces.empty() ? std::string() : pieces.front();
    return pieces.front() + std::string(route_separator) + pieces.back();
}

std::string TClientMsg::get_from_address() const { return join_address(fromcity1(), {}, {}, sendaddr()); }
std::string TClientMsg::get_from_address_short() const { return join_address(fromcity1(), {}, {}, {}); }
std::string TClientMsg::get_to_address() const { return join_address(tocity1(), {}, {}, recaddr()); }
std::string TClientMsg::get_to_address_short() const { return join_address(tocity1(), {}, {}, {}); }
std::string TClientMsg::get_app_text() const { return std::string(tocity1()) + '\r' + std::string(recaddr()); }
std::string TClientMsg::get_app_detail() const { return std::string(rectel()) + '\r' + std::string(recname()); }

std::string msg_id_to_str(platform::TDateTime, std::int64_t id)
{
    return std::to_string(id);
}

std::string get_statue_name(std::int32_t statue)
{
    switch (statue) {
    case 11: return "待同意中转";
    case 12: return "已同意中转";
    case 100: return "已派件";
    case 101: return "已出发";
    case 102: return "已到达";
    case 103: return "已收件";
    default: return "已成交";
    }
}

void join_address_part(std::string& result, std::string& last, std::string_view part)
{
    if (part.empty() || part == last)
        return;
    result += part;
    last = part;
}

std::string join_address(std::string_view a1, std::string_view a2, std::string_view a3,
                         std::string_view a4)
{
    std::string result, last;
    for (auto part : {a1, a2, a3, a4})
        join_address_part(result, last, part);
    return result;
}

} // namespace protocol
