#ifndef VANDREL_STORAGE_SEARCH_LOCAL_TIME_H
#define VANDREL_STORAGE_SEARCH_LOCAL_TIME_H

#include <cstdint>
#include <optional>
#include <string>

// A date and time of day as a statement or a Date header writes it, in no particular zone.
struct CalendarTime
{
    int year = 0;
    int month = 0;   // 1 to 12; the host also gives 0
    int day = 0;     // 1 to 31; the host also gives 0
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Calendar seconds: the seconds from 1970-01-01 00:00:00 to a calendar time, counted on the
// calendar alone. The table's date is the Date header's own time and SENTSINCE and SENTBEFORE
// compare the header's own days, so no time zone, the server's included, takes part.

// The calendar seconds the engine writes as search dates: years 1900 to 9999 (the table's
// dates end with 9999; a server need not take years before 1900).
constexpr int64_t kEarliestMoment = -2208988800;   // 1900-01-01 00:00:00
constexpr int64_t kLatestMoment = 253402300799;    // 9999-12-31 23:59:59

// The date of a message whose Date header is missing (or unreadable): the row's 1970-01-01.
constexpr int64_t kUndatedMoment = 0;

// The calendar seconds of `time`. The host orders a zero month or day, or a day past its month's
// end, between two real days; such a time counts as the first moment of the next real day, which
// keeps a bound made of it as wide as the comparison. None outside the range above.
std::optional<int64_t> calendar_moment(const CalendarTime& time);

// The calendar day of `moment` as an IMAP date (05-Jan-2015: English month whatever the process
// locale), or none outside the range above.
std::optional<std::string> search_date(int64_t moment);

#endif
