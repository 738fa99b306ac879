#pragma once

#include <string>
#include <string_view>

namespace update {

// A version is the date of its release, "YYYY-MM-DD": four digits, "-", two digits, "-", two
// digits, naming a day of the calendar (from the year 1). Such versions order as texts, so the
// latest release a client takes is the one with the latest date; an impossible date such as
// 9999-99-99 would order after every real one and shut out every later release.
bool is_version_date(std::string_view text);

// Tomorrow by this machine's clock, as a version date: the latest date a release may carry, a
// day of margin for the time zones of the stations. Empty should the date not fit.
std::string tomorrow_version_date();

} // namespace update
