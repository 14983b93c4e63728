/*
 * Converts local calendar times to seconds since 1970 and such seconds to IMAP dates, with one
 * range check shared by both directions.
 */
#include "local_time.h"

#include <cstdio>
#include <ctime>

namespace {

bool in_range(int64_t moment)
{
    return moment >= kEarliestMoment && moment <= kLatestMoment;
}

} // namespace

std::optional<int64_t> local_moment(const CalendarTime& time)
{
    std::tm calendar{};
    calendar.tm_year = time.year - 1900;
    calendar.tm_mon = time.month - 1;
    calendar.tm_mday = time.day;
    calendar.tm_hour = time.hour;
    calendar.tm_min = time.minute;
    calendar.tm_sec = time.second;
    // Zero means standard time even in summer: where clocks are then one hour ahead, 12:00 in July
    // gives the moment they show as 13:00.
    calendar.tm_isdst = 0;
    // mktime carries excess days over instead of refusing them: 30 February 2015 becomes 2 March.
    const std::time_t moment = std::mktime(&calendar);
    if (moment == static_cast<std::time_t>(-1) || !in_range(moment))
        return std::nullopt;
    return static_cast<int64_t>(moment);
}

std::optional<std::string> search_date(int64_t moment)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!in_range(moment))
        return std::nullopt;
    const std::time_t seconds = static_cast<std::time_t>(moment);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return std::nullopt;
    // The range keeps the year at four digits, so the date takes 11 characters and a NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%s-%04d", local.tm_mday, months[local.tm_mon],
                  local.tm_year + 1900);
    return std::string(text);
}
