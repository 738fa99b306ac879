#include "handlers.h"
#include "waybill_search.h"

#include "protocol/commands.h"
#include "protocol/requests.h"

#include <algorithm>
#include <chrono>

namespace testserver {
namespace {

constexpr std::int32_t max_search_page = 200;

struct Page {
    std::vector<const protocol::TMsg*> msgs;
    std::int64_t total = 0;
};

// Newest first: the waybills that match, the page being those inside the number range. Only
// the waybills of the query's number, station or city are tried, found through the indexes.
template <class Query>
Page search_page(const Store& store, const Query& query, std::int64_t start_id, std::int64_t end_id, std::int32_t count)
{
    Page page;
    auto room = static_cast<std::size_t>(std::clamp(count, 0, max_search_page));
    store.waybills.visit_newest_first(query.narrowing(), [&](const protocol::TMsg& m) {
        if (!query.matches(m))
            return;
        ++page.total;
        bool in_range = m.id() <= end_id && (start_id <= 0 || m.id() >= start_id);
        if (in_range && page.msgs.size() < room)
            page.msgs.push_back(&m);
    });
    return page;
}

// The answer of both searches: a notify that opens it, the waybills, and a result whose text
// is the search's duration in milliseconds.
std::string send_page(Context& ctx, std::uint16_t code, const Page& page, std::chrono::steady_clock::time_point started)
{
    ctx.out.notify(code, static_cast<std::int32_t>(page.msgs.size()));
    for (const auto* m : page.msgs)
        ctx.out.waybill(ctx.store.waybills.packet(m->id()), protocol::reply_msg);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    ctx.out.result(code, static_cast<std::int32_t>(page.msgs.size()), page.total, std::to_string(ms.count()));
    return std::to_string(page.msgs.size()) + " of " + std::to_string(page.total);
}

} // namespace

std::optional<std::string> on_search_msg(Context& ctx, Packet p)
{
    auto started = std::chrono::steady_clock::now();
    auto q = protocol::read_request_search_msg(p);
    if (!q)
        return std::nullopt;
    WaybillQuery query(*q);
    auto page = search_page(ctx.store, query, q->start_id, q->end_id, q->count);
    return "search" + std::string(q->is_mymsg ? " own" : "") + " below " + std::to_string(q->end_id) + ": " +
           send_page(ctx, protocol::cmd_search_msg, page, started);
}

std::optional<std::string> on_search(Context& ctx, Packet p)
{
    auto started = std::chrono::steady_clock::now();
    auto q = protocol::read_request_search(p);
    if (!q)
        return std::nullopt;
    PlaceQuery query(*q, ctx.places);
    auto end_id = q->end_id > 0 ? q->end_id : INT64_MAX;
    auto page = search_page(ctx.store, query, q->start_id, end_id, q->max_count);
    return "search by place: " + send_page(ctx, protocol::cmd_search, page, started);
}

} // namespace testserver
