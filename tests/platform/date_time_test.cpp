#include "platform/date_time.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DateTime, DaysSinceDelphiEpoch)
{
    EXPECT_DOUBLE_EQ(from_unix_milliseconds_local(0), 25569.0);
    EXPECT_DOUBLE_EQ(from_unix_milliseconds_local(86'400'000 / 2), 25569.5);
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
