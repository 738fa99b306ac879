/*
 * Converts between TDateTime day counts and proleptic Gregorian calendar fields by plain day
 * arithmetic, and gives the current time through a replaceable clock. calendar_time and
 * date_time_of both go through days_from_civil and civil_from_days, adding or removing
 * unix_epoch_days to move between days since 1970-01-01 and days since 1899-12-30. now() copies
 * any override under clock_mutex; without one, system_now reads the desktop's local fields and
 * builds the value with date_time_of. date_time_text formats what calendar_time yields.
 */
#include "platform/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

constexpr std::int64_t ms_per_day = 86'400'000;
// Adding this to a count from days_from_civil gives a TDateTime day: 1970-01-01 is 0 + 25569.
constexpr std::int64_t unix_epoch_days = 25'569; // 1970-01-01 as days since 1899-12-30
// The days of 0001-01-01 and 10000-01-01. Before 1899-12-30 a day's times run from its number
// down towards the next lower one, so the first day's times reach down to (first_day - 1).
constexpr double first_day = -693'593.0;
constexpr double end_day = 2'958'466.0;

struct Date {
    std::int64_t year;
    int month;
    int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back; after H. Hinnant's
// "chrono-compatible low-level date algorithms", which hold for every year.
std::int64_t days_from_civil(Date date)
{
    // Counting the year from March puts the leap day at the year's end, so January and February
    // belong to the year before. Worked: 1970-01-01 gives y 1969, era 4, year_of_era 369,
    // day_of_year 306, day_of_era 135080, and 4 * 146097 + 135080 - 719468 = 0.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 first makes the division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;
    const std::int64_t day_of_year = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146'097 + day_of_era - 719'468;
}

Date civil_from_days(std::int64_t days)
{
    // Moves the count to start at 0000-03-01, the first day of an era of 400 years, which is
    // 146097 days.
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t day_of_era = days - era * 146'097;
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t mp = (5 * day_of_year + 2) / 153;
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    // Months 1 and 2 were counted as the end of the year before, so they move to the next year.
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Guards clock_override, since set_clock and now may run on different threads.
std::mutex clock_mutex;
std::function<TDateTime()> clock_override;

bool local_fields(std::time_t seconds, std::tm& local)
{
#ifdef _WIN32
    return localtime_s(&local, &seconds) == 0;
#else
    return localtime_r(&seconds, &local) != nullptr;
#endif
}

// The desktop's wall clock: the one place where its time zone counts.
TDateTime system_now()
{
    using namespace std::chrono;
    const auto since_epoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::tm local{};
    if (local_fields(static_cast<std::time_t>(since_epoch / 1000), local)) {
        // A leap second (60) is no second of a date-time.
        CalendarTime c{local.tm_year + 1900,
                       local.tm_mon + 1,
                       local.tm_mday,
                       local.tm_hour,
                       local.tm_min,
                       std::min(local.tm_sec, 59),
                       static_cast<int>(since_epoch % 1000)};
        if (auto t = date_time_of(c))
            return *t;
    }
    // The fallback when the local fields cannot be had or are refused: the UTC time, e.g.
    // since_epoch 43,200,000 gives 25569.5.
    return static_cast<double>(unix_epoch_days) + static_cast<double>(since_epoch) / ms_per_day;
}

} // namespace

TDateTime now()
{
    // The clock is copied under the lock and called outside it, so a clock that calls set_clock
    // does not deadlock.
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

std::optional<CalendarTime> calendar_time(TDateTime t)
{
    // The negated test also refuses a value that is not a number.
    if (!(t > first_day - 1 && t < end_day))
        return std::nullopt;
    // Splits the magnitude because a negative value keeps a positive time of day: -1.25 gives
    // whole_days 1 and ms_of_day 21,600,000, so 1899-12-29 06:00.
    const std::int64_t ms = std::llround(std::fabs(t) * ms_per_day);
    const std::int64_t whole_days = ms / ms_per_day;
    const auto ms_of_day = static_cast<int>(ms % ms_per_day);
    const Date date = civil_from_days((t < 0 ? -whole_days : whole_days) - unix_epoch_days);
    // Rounding just below end_day can reach 10000-01-01, which is refused here.
    if (date.year < 1 || date.year > 9999)
        return std::nullopt;
    CalendarTime c{static_cast<int>(date.year), date.month, date.day};
    c.hour = ms_of_day / 3'600'000;
    c.minute = ms_of_day / 60'000 % 60;
    c.second = ms_of_day / 1000 % 60;
    c.millisecond = ms_of_day % 1000;
    return c;
}

std::optional<TDateTime> date_time_of(const CalendarTime& c)
{
    const bool in_range = c.year >= 1 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= 31 &&
                          c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60 && c.second >= 0 &&
                          c.second < 60 && c.millisecond >= 0 && c.millisecond < 1000;
    if (!in_range)
        return std::nullopt;
    const std::int64_t unix_days = days_from_civil({c.year, c.month, c.day});
    const Date back = civil_from_days(unix_days);
    // days_from_civil takes day 31 of any month; the round trip turns 31 April into 1 May, so a
    // differing month or day refuses the fields.
    if (back.month != c.month || back.day != c.day) // 31 April, 29 February of a common year
        return std::nullopt;
    const auto days = static_cast<double>(unix_days + unix_epoch_days);
    const double fraction =
        static_cast<double>(((c.hour * 60 + c.minute) * 60 + c.second) * 1000 + c.millisecond) / ms_per_day;
    // Subtracting for negative days mirrors calendar_time: 1899-12-29 06:00 is days -1 and
    // fraction 0.25, so -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

std::string date_time_text(TDateTime t, std::string_view date_separator)
{
    const auto c = calendar_time(t);
    if (!c)
        return {};
    const auto sep = static_cast<int>(date_separator.size());
    char text[64];
    // The precision argument bounds each separator, so date_separator needs no terminating null.
    std::snprintf(text, sizeof text, "%04d%.*s%02d%.*s%02d %02d:%02d:%02d", c->year, sep, date_separator.data(),
                  c->month, sep, date_separator.data(), c->day, c->hour, c->minute, c->second);
    return text;
}

} // namespace platform
