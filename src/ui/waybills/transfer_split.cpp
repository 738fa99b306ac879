#include "ui/waybills/transfer_split.h"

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

std::unique_ptr<protocol::TClientMsg> copy_of(const protocol::TClientMsg& shown)
{
    auto copy = std::make_unique<protocol::TClientMsg>(shown);
    // The shown waybill carries the header of the reply it came in; a leg is a publish request.
    copy->set_cmd(protocol::cmd_add_msg);
    copy->set_next_msg_id(-1);
    copy->set_statue(0);
    copy->set_city_id_end(0);
    copy->set_station_to({});
    return copy;
}

QString leg_line(std::int64_t id)
{
    return QStringLiteral("    运单号:") + QString::fromStdString(protocol::msg_id_to_str(0, id));
}

} // namespace

std::optional<SplitLegs> make_split_legs(const protocol::TClientMsg& shown)
{
    const auto names = platform::split_text(shown.path(), route_separator);
    const auto& ids = shown.path_city_id;
    if (names.size() < 2 || ids.size() < 2)
        return std::nullopt;
    const std::string here_city = regions::region_directory().get_city_name(shown.city_id_end());

    auto first = copy_of(shown);
    first->set_prior_msg_id(shown.id());
    first->set_tocity1(here_city);
    first->set_recaddr({});
    first->set_path(join_names(names, 0, 2));
    first->path_city_id.assign(ids.begin(), ids.begin() + 2);
    apply_route_rule(*first);

    auto second = copy_of(shown);
    second->set_prior_msg_id(-1);
    second->set_city_id(shown.city_id_end());
    second->set_is_deal(false);
    second->set_deal_user_id(0);
    second->set_fromcity1(here_city);
    second->set_sendaddr({});
    second->set_path(join_names(names, 1, names.size()));
    second->path_city_id.assign(ids.begin() + 1, ids.end());
    apply_route_rule(*second);
    return SplitLegs{std::move(first), std::move(second)};
}

void apply_route_rule(protocol::TClientMsg& m)
{
    const auto& ids = m.path_city_id;
    const auto names = platform::split_text(m.path(), route_separator);
    if (ids.size() < 2)
        return;
    const bool transfer = ids.size() >= 3;
    m.set_type_id(transfer ? type_transfer : type_direct);
    m.set_statue(transfer ? protocol::state_wait_transfer : protocol::state_concluded);
    m.set_city_id_end(ids[1]);
    if (transfer ? names.size() >= 3 : names.size() == 2) {
        m.set_station_from(names[0]);
        m.set_station_to(names[1]);
    }
}

std::optional<std::int64_t> first_leg_without_rest(const protocol::TClientMsg& shown,
                                                   const std::vector<protocol::TClientMsg*>& sub_msg)
{
    auto names_as_prior = [&](std::int64_t id) {
        return std::ranges::find_if(sub_msg, [id](const auto* m) { return m->prior_msg_id() == id; });
    };
    // Only the first leg names the split waybill; the rest names the first leg.
    const auto first = names_as_prior(shown.id());
    if (first == sub_msg.end() || names_as_prior((*first)->id()) != sub_msg.end())
        return std::nullopt;
    return (*first)->id();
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
