#include "handlers.h"
#include "platform/text.h"
#include "route_finder.h"
#include "text_util.h"

#include "platform/ansi.h"
#include "protocol/commands.h"
#include "protocol/requests.h"

namespace testserver {
namespace {

// Leaves room in the result packet for its other fields.
constexpr std::size_t max_route_text = 60000;

} // namespace

std::optional<std::string> on_get_path(Context& ctx, Packet p)
{
    auto q = protocol::read_request_get_path(p);
    if (!q)
        return std::nullopt;
    auto dest = split(q->s_to, "\t");
    RouteQuery query;
    query.from = std::string(platform::trim_blanks(q->s_from));
    query.max_legs = q->max_path;
    query.same_city_change = q->allow_same_city != 0;
    std::string text;
    std::size_t count = 0;
    if (auto city = ctx.places.city_by_name(platform::trim_blanks(dest[0]))) {
        query.dest_city = *city;
        auto county_name = dest.size() > 1 ? platform::trim_blanks(dest[1]) : std::string_view();
        auto county =
            county_name.empty() ? std::optional<std::int32_t>(0) : ctx.places.county_by_name(*city, county_name);
        query.dest_county = county.value_or(-1);
        for (const auto& line : find_routes(ctx.store, query)) {
            auto next = text.empty() ? line : text + "\r\n" + line;
            if (platform::utf8_to_ansi(next).size() > max_route_text)
                break;
            text = std::move(next);
            ++count;
        }
    }
    ctx.out.result(protocol::cmd_get_path, static_cast<std::int32_t>(count), 0, text);
    return "routes from " + query.from + ": " + std::to_string(count);
}

} // namespace testserver
