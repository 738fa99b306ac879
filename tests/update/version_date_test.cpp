#include "update/version_date.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionDate, OnlyADayOfTheCalendarIsAVersion)
{
    struct Case {
        const char* text;
        bool date;
    } cases[] = {
        {"2017-05-25", true},
        {"2024-02-29", true}, // leap years: every fourth,
        {"2000-02-29", true}, // every fourth hundredth,
        {"1900-02-29", false}, // but no other hundredth
        {"2026-02-29", false},
        {"2026-02-30", false},
        {"2026-04-31", false},
        {"2026-12-31", true},
        {"9999-12-31", true},
        {"9999-99-99", false},
        {"2026-13-45", false},
        {"2026-00-10", false},
        {"2026-01-00", false},
        {"0000-00-00", false},
        {"0000-01-01", false}, // the calendar has no year 0
        {"0001-01-01", true},
        {"2026-1-3", false},
        {"20261213", false},
        {"2026/12/13", false},
        {"2026-12-13 ", false},
        {"+026-12-13", false},
        {"2026-+1-13", false},
        {"2026-12--1", false},
        {"2026-12- 3", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(update::is_version_date(c.text), c.date) << c.text;
}

} // namespace
