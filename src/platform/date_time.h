#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A wall-clock date-time counted in days since 1899-12-30 00:00; the fraction is the time of
// day. It names no time zone: it reads as the clock of whoever wrote it (the desktop's for
// now(), the server's for the times of a waybill), and every day has 24 hours.
using TDateTime = double;

inline constexpr TDateTime one_day = 1.0;

// A date-time's calendar fields: proleptic Gregorian, years 1 to 9999.
struct CalendarTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const CalendarTime&) const = default;
};

// The current local date-time, from the clock that is set (the system clock by default).
TDateTime now();

// Replaces the clock, for tests that must control time; an empty function restores the
// system clock.
void set_clock(std::function<TDateTime()> clock);

// Whole milliseconds between two date-times, without sign.
std::int64_t milliseconds_between(TDateTime a, TDateTime b);

// The one conversion between date-times and the calendar. It is plain day counting, so no
// time-zone rule of the desktop (a historic offset, summer time) can shift what is shown.
// The time is rounded to the millisecond; before 1899-12-30 the fraction still counts
// forward from midnight, as the date-times were written. None for a value that is no date
// of the years 1 to 9999 (not a number included): such a value only comes from a faulty peer.
std::optional<CalendarTime> calendar_time(TDateTime t);
// None for fields that name no date or time of day.
std::optional<TDateTime> date_time_of(const CalendarTime& c);

// t as the screens show it: year, month and day joined by date_separator, a blank, then
// "hh:mm:ss" (e.g. "2024-01-02 03:04:05" or, without separator, "20240102 03:04:05").
// Empty for a value that is no date-time.
std::string date_time_text(TDateTime t, std::string_view date_separator);

} // namespace platform
