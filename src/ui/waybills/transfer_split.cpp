#include "ui/waybills/transfer_split.h"

#include "platform/text.h"
#include "platform/text_split.h"
#include "protocol/client_msg.h"
#include "protocol/commands.h"
#include "protocol/waybill_states.h"
#include "regions/region_directory.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ui {
namespace {

constexpr std::string_view route_separator = "->";
constexpr std::int32_t type_direct = 3;
constexpr std::int32_t type_transfer = 4;
constexpr std::size_t stations_of_a_transfer = 3;

std::vector<std::string> route_names(const protocol::TClientMsg& m)
{
    return platform::split_text(m.path(), route_separator);
}

// A route is split at its second station, which must lie between its ends.
bool splittable(const std::vector<std::string>& names, const std::vector<std::int32_t>& ids)
{
    return names.size() >= stations_of_a_transfer && ids.size() >= stations_of_a_transfer;
}

std::string join_names(const std::vector<std::string>& names, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from)
            text += route_separator;
        text += names[i];
    }
    return text;
}

// The states the shown waybill went through are its own: a leg that kept their times would show
// them in its track, dated before its own publishing.
void clear_history(protocol::TMsg_Rec& r)
{
    r.time_ready_for_tran = r.time_close = r.time_send = r.time_arrive = r.time_receive = r.time_pickup = 0;
    r.oper_code_send = r.oper_code_arrive = r.oper_code_receive = r.oper_code_pickup = 0;
}

std::unique_ptr<protocol::TClientMsg> copy_of(const protocol::TClientMsg& shown)
{
    auto copy = std::make_unique<protocol::TClientMsg>(shown);
    // The shown waybill carries the header of the reply it came in; a leg is a publish request.
    copy->set_cmd(protocol::cmd_add_msg);
    copy->set_next_msg_id(-1);
    copy->set_statue(0);
    copy->set_city_id_end(0);
    copy->set_station_to({});
    clear_history(copy->mutable_rec());
    return copy;
}

// Written as every other place text, province, city and county, so that the legs read and
// match in the lists like any waybill; only the city when the county is not one of its own.
std::string place_text(std::int32_t city_id, std::int32_t county_id)
{
    const auto& regions = regions::region_directory();
    const regions::TCityInformation* city = regions.get_city(city_id);
    if (!city)
        return {};
    const auto in_city = [county_id](regions::PAddressInformation row) { return row->id == county_id; };
    const auto county = std::ranges::find_if(city->items, in_city);
    if (county == city->items.end())
        return regions.get_full_city_name(city_id);
    const auto names = regions.get_address_names(county_id);
    return protocol::join_address(names.province, names.city, names.county, {});
}

QString leg_line(std::int64_t id)
{
    return QStringLiteral("    运单号:") + QString::fromStdString(protocol::msg_id_to_str(0, id));
}

} // namespace

std::optional<SplitLegs> make_split_legs(const protocol::TClientMsg& shown, std::int32_t here_county)
{
    const auto names = route_names(shown);
    const auto& ids = shown.path_city_id;
    if (!splittable(names, ids))
        return std::nullopt;
    const std::string here_place = place_text(shown.city_id_end(), here_county);

    auto first = copy_of(shown);
    first->set_prior_msg_id(shown.id());
    first->set_tocity1(here_place);
    first->set_recaddr({});
    first->set_path(join_names(names, 0, 2));
    first->path_city_id.assign(ids.begin(), ids.begin() + 2);
    apply_route_rule(*first);

    auto second = copy_of(shown);
    second->set_prior_msg_id(-1);
    second->set_city_id(shown.city_id_end());
    second->set_is_deal(false);
    second->set_deal_user_id(0);
    second->set_fromcity1(here_place);
    second->set_sendaddr({});
    second->set_path(join_names(names, 1, names.size()));
    second->path_city_id.assign(ids.begin() + 1, ids.end());
    apply_route_rule(*second);
    return SplitLegs{std::move(first), std::move(second)};
}

void apply_route_rule(protocol::TClientMsg& m)
{
    const auto& ids = m.path_city_id;
    const auto names = route_names(m);
    if (ids.size() < 2)
        return;
    const bool transfer = ids.size() >= stations_of_a_transfer;
    m.set_type_id(transfer ? type_transfer : type_direct);
    m.set_statue(transfer ? protocol::state_wait_transfer : protocol::state_concluded);
    m.set_city_id_end(ids[1]);
    if (transfer ? names.size() >= stations_of_a_transfer : names.size() == 2) {
        m.set_station_from(names[0]);
        m.set_station_to(names[1]);
    }
}

SplitProgress split_progress(const protocol::TClientMsg& shown, std::span<const protocol::TClientMsg> sub_msg)
{
    const auto names = route_names(shown);
    if (!splittable(names, shown.path_city_id))
        return {};
    // The first leg names the split waybill and runs its first two stations; the rest names
    // the first leg.
    const std::string first_route = join_names(names, 0, 2);
    const auto first = std::ranges::find_if(
        sub_msg, [&](const auto& m) { return m.prior_msg_id() == shown.id() && m.path() == first_route; });
    if (first == sub_msg.end())
        return {};
    const bool rest = std::ranges::any_of(sub_msg, [&](const auto& m) { return m.prior_msg_id() == first->id(); });
    return {first->id(), rest};
}

bool transfer_approval_offered(const protocol::TClientMsg& shown, const SplitProgress& progress,
                               std::string_view station)
{
    if (!shown.is_deal() || progress.rest || !splittable(route_names(shown), shown.path_city_id) ||
        !platform::equal_ignoring_ascii_case(shown.station_to(), station))
        return false;
    return shown.statue() == protocol::state_wait_transfer ||
           (shown.statue() == protocol::state_transfer_approved && progress.first_leg);
}

QString split_result_text(std::optional<std::int64_t> first_id, std::optional<std::int64_t> second_id)
{
    if (!first_id)
        return QStringLiteral("中转拆分失败，原单未拆分。");
    QString text = QStringLiteral("原单已经拆分为以下单号：\n") + leg_line(*first_id);
    if (second_id)
        text += QStringLiteral("\n") + leg_line(*second_id);
    else
        text += QStringLiteral("\n    后续运单未能发布，请再点“同意中转”发布。");
    return text;
}

} // namespace ui
