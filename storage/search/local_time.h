#ifndef VANDREL_STORAGE_SEARCH_LOCAL_TIME_H
#define VANDREL_STORAGE_SEARCH_LOCAL_TIME_H

#include <cstdint>

// A date and time of day as a statement or a Date header writes it, in no particular zone.
struct CalendarTime
{
    int year = 0;
    int month = 0; // 1 to 12; the host also gives 0
    int day = 0;   // 1 to 31; the host also gives 0
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The calendar seconds of `time`: the seconds from 1970-01-01 00:00:00 counted on the calendar
// alone. The table's date is the Date header's own time, so no time zone, the server's
// included, takes part. The host orders a zero month or day, or a day past its month's end,
// between two real days; such a time counts as the first moment of the next real day, which
// keeps a bound made of it as wide as the comparison.
int64_t calendar_moment(const CalendarTime& time);

#endif
