#ifndef VANDREL_STORAGE_SEARCH_LOCAL_TIME_H
#define VANDREL_STORAGE_SEARCH_LOCAL_TIME_H

#include <cstdint>
#include <optional>
#include <string>

// A date and time of day as a statement writes it, in the server's local time zone.
struct CalendarTime
{
    int year = 0;
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Moments the engine converts: 1970-01-01 00:00:00 UTC to 3001-01-01 07:59:59 UTC. Outside
// this range a date gives no bound and a search date is left out.
constexpr int64_t kEarliestMoment = 0;
constexpr int64_t kLatestMoment = 32535244799;

// Seconds since 1970-01-01 00:00:00 UTC of `time` read as local standard time; none when the
// C library cannot convert it or the moment lies outside the range above.
std::optional<int64_t> local_moment(const CalendarTime& time);

// The local calendar day of `moment` as an IMAP date (05-Jan-2015: English month whatever the
// process locale), or none outside the range above.
std::optional<std::string> search_date(int64_t moment);

#endif
