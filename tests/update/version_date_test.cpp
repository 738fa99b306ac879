#include "update/version_date.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionDate, OnlyADayOfTheCalendarIsAVersion)
{
    // Leap days come every fourth year and every fourth hundredth, but in no other hundredth.
    for (const char* day : {"2017-05-25", "2024-02-29", "2000-02-29", "2026-12-31", "9999-12-31", "0001-01-01"})
        EXPECT_TRUE(update::is_version_date(day)) << day;
    // The calendar has no year 0; numbers have no sign or blank.
    for (const char* no_day : {"1900-02-29", "2026-02-29", "2026-02-30", "2026-04-31", "9999-99-99", "2026-13-45",
                               "2026-00-10", "2026-01-00", "0000-00-00", "0000-01-01", "2026-1-3", "20261213",
                               "2026/12/13", "2026-12-13 ", "+026-12-13", "2026-+1-13", "2026-12--1", "2026-12- 3", ""})
        EXPECT_FALSE(update::is_version_date(no_day)) << no_day;
}

} // namespace
