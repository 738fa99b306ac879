// The polling step: status refreshes and city loads by the age of the last request.
#include "datamodule/tdm.h"

#include "platform/date_time.h"

#include <algorithm>
#include <limits>

namespace datamodule {
namespace {

constexpr std::int64_t flow_no_refresh_interval_ms = 4000;
// A load still in flight is given up on after this long and asked again.
constexpr std::int64_t city_load_overdue_ms = 3000;
constexpr std::int64_t city_load_interval_ms = 1500;
constexpr std::int64_t city_load_eager_ms = 500;
// A load that brought nearly a full page of 50 probably left more behind.
constexpr std::int32_t nearly_full_page = 40;

std::int64_t age_ms(platform::TDateTime stamp)
{
    return platform::milliseconds_between(platform::now(), stamp);
}

// The next load is asked for sooner after nearly a full page, or in a city just changed to.
bool load_soon(const protocol::TClient& c, std::int32_t last_city_id)
{
    return c.last_get_city_msg_count() > nearly_full_page || c.city_id() != last_city_id;
}

} // namespace

// Nothing is asked while the line is down: the requests would only pile up for the next
// connection, where the feed asks afresh anyway.
void TDM::do_on_timer()
{
    if (!_client->logined() || _client->line_down())
        return;
    if (age_ms(_client->get_flow_no_refresh_time()) > flow_no_refresh_interval_ms)
        _client->get_flow_no_refresh();
    if (city_load_due())
        _client->get_city_msg();
    _last_city_id = _client->city_id();
}

// The first age at which a gate above opens. A load in flight keeps the gates of 500 and
// 1500 ms shut until its answer comes, which may be at any moment once they have passed.
std::int64_t TDM::poll_due_ms() const
{
    const protocol::TClient& c = *_client;
    if (!c.logined() || c.line_down())
        return std::numeric_limits<std::int64_t>::max();
    const std::int64_t city_gate = load_soon(c, _last_city_id) ? city_load_eager_ms : city_load_interval_ms;
    const std::int64_t city = city_gate + 1 - age_ms(c.get_city_msg_time());
    const std::int64_t refresh = flow_no_refresh_interval_ms + 1 - age_ms(c.get_flow_no_refresh_time());
    return std::max<std::int64_t>(0, std::min(city, refresh));
}

bool TDM::city_load_due() const
{
    const protocol::TClient& c = *_client;
    if (age_ms(c.get_city_msg_time()) > city_load_overdue_ms)
        return true;
    if (c.is_on_get_city_msg())
        return false;
    if (age_ms(c.get_city_msg_time()) > city_load_interval_ms)
        return true;
    if (age_ms(c.get_city_msg_time()) > city_load_eager_ms)
        return load_soon(c, _last_city_id);
    return false;
}

} // namespace datamodule
