#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A local date-time counted in days since 1899-12-30 00:00; the fraction is the time of day.
using TDateTime = double;

inline constexpr TDateTime one_day = 1.0;

// The current local date-time, from the clock that is set (the system clock by default).
TDateTime now();

// Replaces the clock, for tests that must control time; an empty function restores the
// system clock.
void set_clock(std::function<TDateTime()> clock);

// Whole milliseconds between two date-times, without sign.
std::int64_t milliseconds_between(TDateTime a, TDateTime b);

TDateTime from_unix_milliseconds_local(std::int64_t ms_since_epoch_local);

} // namespace platform
