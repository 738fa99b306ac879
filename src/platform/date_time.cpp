#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

constexpr double ms_per_day = 86'400'000.0;
constexpr double unix_epoch_days = 25'569.0; // 1970-01-01 as days since 1899-12-30

std::mutex clock_mutex;
std::function<TDateTime()> clock_override;

TDateTime system_now()
{
    using namespace std::chrono;
    auto since_epoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(since_epoch / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return from_unix_milliseconds_local(since_epoch + static_cast<std::int64_t>(local.tm_gmtoff) * 1000);
}

} // namespace

TDateTime now()
{
    std::function<TDateTime()> clock;
    {
        std::lock_guard lock(clock_mutex);
        clock = clock_override;
    }
    return clock ? clock() : system_now();
}

void set_clock(std::function<TDateTime()> clock)
{
    std::lock_guard lock(clock_mutex);
    clock_override = std::move(clock);
}

std::int64_t milliseconds_between(TDateTime a, TDateTime b)
{
    return static_cast<std::int64_t>(std::llround(std::fabs(a - b) * ms_per_day));
}

TDateTime from_unix_milliseconds_local(std::int64_t ms)
{
    return unix_epoch_days + static_cast<double>(ms) / ms_per_day;
}

} // namespace platform
