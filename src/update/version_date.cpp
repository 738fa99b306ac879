#include "update/version_date.h"

#include <charconv>
#include <chrono>
#include <ctime>

namespace update {
namespace {

// Reads text as a number; false when it holds anything but digits (no sign, no blank).
bool read_digits(std::string_view text, unsigned& number)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end;
}

} // namespace

bool is_version_date(std::string_view text)
{
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !read_digits(text.substr(0, 4), year) ||
        !read_digits(text.substr(5, 2), month) || !read_digits(text.substr(8, 2), day))
        return false;
    const std::chrono::year_month_day date{std::chrono::year(int(year)), std::chrono::month(month),
                                           std::chrono::day(day)};
    return year >= 1 && date.ok();
}

std::string tomorrow_version_date()
{
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_mday += 1;
    // Noon, so that a change to or from summer time cannot move the day.
    day.tm_hour = 12;
    day.tm_isdst = -1;
    std::mktime(&day);
    char text[16];
    return std::strftime(text, sizeof text, "%Y-%m-%d", &day) ? text : "";
}

} // namespace update
