#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

using namespace platform;

namespace {

constexpr double ms_per_day = 86'400'000.0;

// Puts the process into a time zone for the life of the object, so that a conversion that
// consulted the desktop's zone rules would show it.
class InZone {
public:
    explicit InZone(const char* zone)
    {
        if (const char* tz = std::getenv("TZ"))
            before_ = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~InZone()
    {
        if (before_)
            setenv("TZ", before_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    InZone(const InZone&) = delete;
    InZone& operator=(const InZone&) = delete;

private:
    std::optional<std::string> before_;
};

struct Known {
    double t;
    CalendarTime c;
    const char* text;
};

// 1899 and 1900 fall before China's standard time: a conversion by the zone's rules is off
// by 5 min 43 s there. Summer time (New York) moves the hour of a conversion by those rules.
const Known known[] = {
    {0.0, {1899, 12, 30, 0, 0, 0, 0}, "1899-12-30 00:00:00"},
    {1.0, {1899, 12, 31, 0, 0, 0, 0}, "1899-12-31 00:00:00"},
    {2.5, {1900, 1, 1, 12, 0, 0, 0}, "1900-01-01 12:00:00"},
    {46'023.0 + (8 * 3600 + 30 * 60 + 15) / 86'400.0, {2026, 1, 1, 8, 30, 15, 0}, "2026-01-01 08:30:15"},
    {45'352.0 + 2.5 / 24, {2024, 3, 1, 2, 30, 0, 0}, "2024-03-01 02:30:00"},
    {45'361.0 + 2.5 / 24, {2024, 3, 10, 2, 30, 0, 0}, "2024-03-10 02:30:00"}, // skipped in New York
    {45'351.0 + 86'399'999 / ms_per_day, {2024, 2, 29, 23, 59, 59, 999}, "2024-02-29 23:59:59"},
    {-1.25, {1899, 12, 29, 6, 0, 0, 0}, "1899-12-29 06:00:00"}, // the fraction counts forward
    {-693'593.0, {1, 1, 1, 0, 0, 0, 0}, "0001-01-01 00:00:00"},
    {2'958'465.0 + 86'399'999 / ms_per_day, {9999, 12, 31, 23, 59, 59, 999}, "9999-12-31 23:59:59"},
};

} // namespace

TEST(DateTime, CalendarFieldsAreTheSameInEveryTimeZone)
{
    for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York", "Asia/Kathmandu"}) {
        InZone in(zone);
        for (const Known& k : known) {
            SCOPED_TRACE(std::string(zone) + " " + k.text);
            EXPECT_EQ(calendar_time(k.t), k.c);
            EXPECT_EQ(date_time_text(k.t, "-"), k.text);
            auto back = date_time_of(k.c);
            ASSERT_TRUE(back);
            EXPECT_LT(std::fabs(*back - k.t) * ms_per_day, 0.01);
        }
    }
}

TEST(DateTime, TextSeparatesTheDateAsAsked)
{
    EXPECT_EQ(date_time_text(45'293.0 + (3 * 3600 + 4 * 60 + 5) / 86'400.0, ""), "20240102 03:04:05");
    // Rounded to the millisecond first, so a value a hair short of a second shows that second.
    EXPECT_EQ(date_time_text(45'293.0 + (5 - 1e-6) / 86'400.0, "-"), "2024-01-02 00:00:05");
}

TEST(DateTime, ValuesThatAreNoDateTimeGiveNothing)
{
    for (double t : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     -693'594.0, 2'958'466.0, 1e300, -1e300}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(calendar_time(t), std::nullopt);
        EXPECT_EQ(date_time_text(t, "-"), "");
    }
    for (CalendarTime c : {CalendarTime{2023, 2, 29}, CalendarTime{2024, 4, 31}, CalendarTime{2024, 13, 1},
                           CalendarTime{0, 1, 1}, CalendarTime{10'000, 1, 1}, CalendarTime{2024, 1, 1, 24},
                           CalendarTime{2024, 1, 1, 0, 60}, CalendarTime{2024, 1, 1, 0, 0, 0, 1000}}) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_EQ(date_time_of(c), std::nullopt);
    }
    EXPECT_TRUE(date_time_of({2024, 2, 29}));
}

// The desktop's clock is the one reading that belongs to the desktop's zone.
TEST(DateTime, NowIsTheDesktopsWallClock)
{
    InZone in("Asia/Shanghai"); // eight hours ahead of UTC all year round
    const auto unix_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const double utc = 25'569.0 + static_cast<double>(unix_ms) / ms_per_day;
    EXPECT_LT(milliseconds_between(now(), utc + 8.0 / 24), 1000);
}

TEST(DateTime, WholeMillisecondsWithoutSign)
{
    TDateTime t = 45000.25;
    EXPECT_EQ(milliseconds_between(t, t + 4000.0 / 86'400'000), 4000);
    EXPECT_EQ(milliseconds_between(t + 4000.0 / 86'400'000, t), 4000);
    EXPECT_EQ(milliseconds_between(t, t - one_day), 86'400'000);
}

TEST(DateTime, ClockCanBeSetAndRestored)
{
    set_clock([] { return 12345.5; });
    EXPECT_EQ(now(), 12345.5);
    set_clock({});
    EXPECT_GT(now(), 40000.0); // after 2009
}
