/*
 * Implements the client's waybill texts and decisions on top of the fields TMsg holds. clone makes
 * a copy by writing the waybill out and reading it back, and copies it member by member when that
 * fails. get_action asks the status-step rules for the one step the viewing station may take next.
 * The route texts come from splitting the path at "->", and the address texts from join_address,
 * which leaves out empty parts and immediate repeats.
 */
#include "protocol/client_msg.h"

#include "platform/text.h"

#include "platform/text_split.h"
#include "protocol/waybill_states.h"

#include <algorithm>
#include <vector>

namespace protocol {

namespace {

constexpr std::string_view route_separator = "->";

} // namespace

std::unique_ptr<TClientMsg> TClientMsg::clone()
{
    std::vector<std::uint8_t> buffer(serialised_size());
    auto copy = std::make_unique<TClientMsg>();
    // Either step failing, the save or the load, sends the copy down the member-by-member path
    // below.
    if (save(buffer) && copy->load(buffer))
        return copy;
    // Only a waybill built here can be too long for one packet; copy it as it stands.
    copy = std::make_unique<TClientMsg>(*this);
    // city_flow_no is never serialised, so the round trip already yields 0; zeroing it here makes
    // both paths agree.
    copy->city_flow_no = 0;
    return copy;
}

void TClientMsg::get_action(platform::StringList& sl, std::string_view login_station, std::int32_t user_cityid) const
{
    sl.clear();
    // An empty result means no step is open to this station, and sl stays empty.
    const auto step = next_step(*this, login_station, user_cityid);
    if (!step)
        return;
    const auto& rule = step_rule(*step);
    sl.add(std::to_string(rule.code) + ":" + std::string(rule.caption));
}

bool TClientMsg::have_path() const
{
    return !names_none(path());
}
bool TClientMsg::have_station_from() const
{
    return !names_none(station_from());
}
bool TClientMsg::have_station_to() const
{
    return !names_none(station_to());
}

bool TClientMsg::check_city_id_in_path(std::int32_t cid) const
{
    return std::ranges::find(path_city_id, cid) != path_city_id.end();
}

std::string TClientMsg::get_msg_state(std::string_view login_user) const
{
    if (!is_deal())
        return "未成交";
    // A transfer waiting for approval reads differently to the user at its destination station
    // than the generic state name does.
    if (statue() == state_wait_transfer && station_to() == login_user)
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
    auto pieces = platform::split_text(path(), route_separator);
    // For the path "A->B->C" this gives "C".
    return pieces.empty() ? std::string() : pieces.back();
}

std::string TClientMsg::get_begin_end_station() const
{
    auto pieces = platform::split_text(path(), route_separator);
    // "A->B->C" gives "A->C", and a single station "A" gives "A". Unlike get_end_station, this
    // does not check have_path first.
    if (pieces.size() < 2)
        return pieces.empty() ? std::string() : pieces.front();
    return pieces.front() + std::string(route_separator) + pieces.back();
}

std::string TClientMsg::get_from_address() const
{
    return join_address(fromcity1(), {}, {}, sendaddr());
}
std::string TClientMsg::get_from_address_short() const
{
    return join_address(fromcity1(), {}, {}, {});
}
std::string TClientMsg::get_to_address() const
{
    return join_address(tocity1(), {}, {}, recaddr());
}
std::string TClientMsg::get_to_address_short() const
{
    return join_address(tocity1(), {}, {}, {});
}
std::string TClientMsg::get_app_text() const
{
    return std::string(tocity1()) + '\r' + std::string(recaddr());
}
std::string TClientMsg::get_app_detail() const
{
    return std::string(rectel()) + '\r' + std::string(recname());
}

std::string msg_id_to_str(platform::TDateTime, std::int64_t id)
{
    return std::to_string(id);
}

std::string get_statue_name(std::int32_t statue)
{
    switch (statue) {
    case state_wait_transfer: return "待同意中转";
    case state_transfer_approved: return "已同意中转";
    case state_delivered: return "已派件";
    case state_departed: return "已出发";
    case state_arrived: return "已到达";
    case state_received: return "已收件";
    default: return "已成交";
    }
}

void join_address_part(std::string& result, std::string& last, std::string_view part)
{
    // Only the part appended just before is compared, so ("X", "X") gives "X" but ("X", "Y", "X")
    // gives "XYX".
    if (part.empty() || part == last)
        return;
    result += part;
    last = part;
}

std::string join_address(std::string_view a1, std::string_view a2, std::string_view a3, std::string_view a4)
{
    std::string result, last;
    for (auto part : {a1, a2, a3, a4})
        join_address_part(result, last, part);
    return result;
}

} // namespace protocol
