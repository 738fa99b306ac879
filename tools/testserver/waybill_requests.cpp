/*
 * Handles the waybill requests of logged-in stations: publishing, reading a city's feed, reading
 * one waybill or its split family, stepping a state, taking a waybill and refreshing states. Each
 * handler decodes its packet, returns nullopt without answering when decoding fails, and otherwise
 * writes a result to ctx.out and returns a log line. State changes never edit a stored waybill in
 * place: they copy it, change the copy and hand it to replace, so the feeds and packets follow.
 */
#include "deal_route.h"
#include "handlers.h"
#include "station_rules.h"
#include "text_util.h"

#include "platform/date_time.h"
#include "protocol/commands.h"
#include "protocol/requests.h"

#include <algorithm>

namespace testserver {
namespace {

// A feed page holds at most this many waybills whatever the client asks for.
constexpr std::int32_t max_city_page = 200;
// The client reads at most 400 values, two per waybill.
constexpr std::size_t max_refresh_ids = 200;

// A concluded waybill may be published only as the first leg of a transfer split, by the
// station that approves the transfer of the waybill it was split from.
const protocol::TMsg* approved_split_origin(Context& ctx, const protocol::TMsg& m, const Account& a)
{
    // The prior must exist, already be taken, and name the account's station as its receiver.
    const auto* prior = ctx.store.waybills.find(m.prior_msg_id());
    if (!prior || !prior->is_deal() || !same_station(prior->station_to(), a.station))
        return nullptr;
    if (prior->statue() != state_wait_transfer && prior->statue() != state_transfer_approved)
        return nullptr;
    return prior;
}

// The feed page: the open waybills of the asked window. A window whose waybills have all been
// concluded meanwhile would hold the client's flow number still for ever, so the page then goes
// on to the next open waybills after it.
std::vector<FeedEntry> feed_page(const WaybillBook& book, const protocol::CityMsgRequest& q)
{
    // Count is clamped to 0..200 and a negative first flow number is raised to 0.
    auto count = static_cast<std::size_t>(std::clamp(q.count, 0, max_city_page));
    auto first = std::max(q.first_flow_no, 0);
    auto last = q.last_flow_no;
    auto page = book.open_in_feed(q.city_id, first, last, count);
    // Window [5,9] with every waybill concluded and open flows 12 and 14 gives a retry from 10,
    // which returns 12 and 14. The INT32_MAX test keeps last + 1 from overflowing.
    if (page.empty() && last >= first && last < INT32_MAX)
        page = book.open_in_feed(q.city_id, last + 1, INT32_MAX, count);
    return page;
}

std::string id_text(std::int64_t id)
{
    return std::to_string(id);
}

} // namespace

std::optional<std::string> on_add_msg(Context& ctx, Packet p)
{
    protocol::TMsg m;
    // A packet that does not decode gets no answer.
    if (!m.load(p))
        return std::nullopt;
    const auto* a = ctx.user();
    if (!a) {
        ctx.out.result(protocol::cmd_add_msg, 0, 0, "发布失败：请先登录");
        return "publish refused: not logged in";
    }
    if (m.statue() != state_concluded && m.statue() != state_wait_transfer) {
        ctx.out.result(protocol::cmd_add_msg, 0, 0, "发布失败：运单状态不正确");
        return "publish refused: state " + std::to_string(m.statue());
    }
    // Each waybill is split once: a second first leg or second rest would be a duplicate.
    if (m.prior_msg_id() > 0 && ctx.store.waybills.has_legs(m.prior_msg_id())) {
        // has_legs turns true as soon as one waybill naming the prior is added, so only the first
        // publish for a given prior goes through.
        ctx.out.result(protocol::cmd_add_msg, 0, 0, "发布失败：该运单已经拆分");
        return "publish refused: " + id_text(m.prior_msg_id()) + " is split already";
    }
    auto now = platform::now();
    m.set_cmd(protocol::cmd_add_msg);
    m.set_user_id(a->id);
    m.mutable_rec().time = now;
    // A concluded flag from the client is kept only for an approved split first leg; any other
    // waybill is published untaken, with deal user 0.
    const auto* origin = m.is_deal() ? approved_split_origin(ctx, m, *a) : nullptr;
    m.set_is_deal(origin != nullptr);
    m.set_deal_user_id(origin ? origin->deal_user_id() : 0);
    // The origin is moved from waiting to approved once; an origin already approved is left as it
    // is.
    if (origin && origin->statue() == state_wait_transfer) {
        auto approved = *origin;
        approved.set_statue(state_transfer_approved);
        stamp_state_time(approved, now);
        ctx.store.waybills.replace(std::move(approved));
    }
    // The number is assigned by add, so the client's id field is ignored.
    auto id = ctx.store.waybills.add(std::move(m));
    ctx.out.result(protocol::cmd_add_msg, 1, id, "发布成功");
    return "publish " + id_text(id) + " by " + a->code;
}

std::optional<std::string> on_get_city_msg(Context& ctx, Packet p)
{
    auto q = protocol::read_request_get_city_msg(p);
    if (!q)
        return std::nullopt;
    // The feed offers the waybills that are still open; a concluded one has left it.
    auto page = feed_page(ctx.store.waybills, *q);
    // The flow list goes out first, then one packet per waybill in the same order, then the
    // result.
    std::vector<std::int32_t> flow_nos;
    std::vector<std::int64_t> ids;
    for (const auto& e : page) {
        flow_nos.push_back(e.flow_no);
        ids.push_back(e.id);
    }
    ctx.out.city_flow_list(std::move(flow_nos), ids);
    for (auto id : ids)
        ctx.out.waybill(ctx.store.waybills.packet(id), protocol::reply_msg);
    // The result carries the page size and the number of waybills ever listed in the city,
    // concluded ones included.
    ctx.out.result(protocol::cmd_get_city_msg, static_cast<std::int32_t>(ids.size()),
                   static_cast<std::int64_t>(ctx.store.waybills.feed_size(q->city_id)), {});
    return "city " + std::to_string(q->city_id) + " from " + std::to_string(q->first_flow_no) + ": " +
           std::to_string(ids.size()) + " waybills";
}

std::optional<std::string> on_get_msg(Context& ctx, Packet p)
{
    auto q = protocol::read_request_get_msg(p);
    if (!q)
        return std::nullopt;
    std::vector<const protocol::TMsg*> found;
    // Option 1 returns the waybill followed by every leg split from it; any other option returns
    // just the waybill.
    if (q->option == 1)
        found = ctx.store.waybills.family(q->id);
    else if (const auto* m = ctx.store.waybills.find(q->id))
        found.push_back(m);
    for (const auto* m : found)
        ctx.out.waybill(ctx.store.waybills.packet(m->id()), protocol::reply_get_msg);
    // The refusal text is sent only when nothing was found.
    ctx.out.result(protocol::cmd_get_msg, static_cast<std::int32_t>(found.size()), q->id,
                   found.empty() ? "运单不存在" : "");
    return "read " + id_text(q->id) + ": " + std::to_string(found.size()) + " waybills";
}

std::optional<std::string> on_change_status(Context& ctx, Packet p)
{
    auto q = protocol::read_request_change_status(p);
    if (!q)
        return std::nullopt;
    auto refuse = [&](const char* text, const std::string& why) {
        ctx.out.result(protocol::cmd_change_status, 0, q->id, text);
        return "status " + id_text(q->id) + " -> " + std::to_string(q->status) + " refused: " + why;
    };
    const auto* a = ctx.user();
    if (!a)
        return refuse("请先登录", "not logged in");
    const auto* m = ctx.store.waybills.find(q->id);
    if (!m)
        return refuse("运单不存在", "no such waybill");
    auto step = allowed_step(*m, a->station, ctx.store.city_of(*a));
    // allowed_step gives the one step this station may take now; taking a waybill is refused here
    // because it goes through on_deal, and any other status than that step is refused.
    if (!step || *step == step_deal || *step != q->status)
        return refuse("当前状态不允许此操作", "not this station's step");
    auto changed = *m;
    changed.set_statue(q->status);
    stamp_state_time(changed, platform::now());
    ctx.store.waybills.replace(std::move(changed));
    ctx.out.result(protocol::cmd_change_status, 1, q->id, "成功");
    return "status " + id_text(q->id) + " -> " + std::to_string(q->status) + " by " + a->code;
}

std::optional<std::string> on_deal(Context& ctx, Packet p)
{
    auto q = protocol::read_request_deal(p);
    if (!q)
        return std::nullopt;
    auto answer = [&](std::int32_t v, const char* text, const std::string& what) {
        ctx.out.result(protocol::cmd_deal, v, q->id, text);
        return "deal " + id_text(q->id) + ": " + what;
    };
    const auto* a = ctx.user();
    if (!a)
        return answer(0, "请先登录", "refused, not logged in");
    const auto* m = ctx.store.waybills.find(q->id);
    if (!m)
        return answer(0, "运单不存在", "refused, no such waybill");
    // An already taken waybill is answered with its taker's id as the value, so the client can
    // tell who took it.
    if (m->is_deal())
        return answer(m->deal_user_id(), "已被其他用户成交", "already taken by " + std::to_string(m->deal_user_id()));
    // Only a station whose allowed step is taking may take the waybill.
    if (allowed_step(*m, a->station, ctx.store.city_of(*a)) != step_deal)
        return answer(0, "不能成交此运单", "refused, another city's waybill without route");
    auto taken = *m;
    // A waybill without a route must get one from the request's deal parameter; if that fails,
    // nothing is stored.
    if (!has_route(taken) && !apply_deal_route(taken, q->deal_param))
        return answer(0, "请选择速运路线", "refused, no usable route");
    taken.set_is_deal(true);
    taken.set_deal_user_id(a->id);
    ctx.store.waybills.replace(std::move(taken));
    return answer(a->id, "成交成功", "taken by " + a->code);
}

std::optional<std::string> on_flow_no_refresh(Context& ctx, Packet p)
{
    auto ids = protocol::read_request_flow_no_refresh(p);
    if (!ids)
        return std::nullopt;
    std::vector<std::int64_t> values;
    // Only the first 200 ids are read; unknown ids are skipped, so the answer can hold fewer pairs
    // than requested.
    for (std::size_t i = 0; i < ids->size() && i < max_refresh_ids; ++i) {
        if (const auto* m = ctx.store.waybills.find((*ids)[i])) {
            values.push_back(m->id());
            values.push_back(state_value(*m));
        }
    }
    ctx.out.flow_no_refresh(values);
    return "refresh " + std::to_string(ids->size()) + " waybills";
}

} // namespace testserver
