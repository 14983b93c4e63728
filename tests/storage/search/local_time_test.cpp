// Calendar seconds of the dates a statement compares with, whatever the server's time zone.
#include "tests/storage/search/local_zone.h"

#include "storage/search/local_time.h"

#include <gtest/gtest.h>

namespace {

// UTC, a zone with ordinary daylight saving, one whose saving is negative (winter), one far
// from UTC.
const char* const kZones[] = {"UTC", "Europe/Berlin", "Europe/Dublin", "Pacific/Kiritimati"};

TEST(CalendarMoment, CountsTheCalendarAloneInEveryZone)
{
    struct Case
    {
        const char* what;
        CalendarTime time;
        int64_t expected;
    };
    const Case cases[] = {
        {"a winter night", {2015, 1, 10, 0, 30, 0}, 1420849800},
        {"a summer night", {2015, 7, 1, 0, 30, 0}, 1435710600},
        {"the epoch", {1970, 1, 1, 0, 0, 0}, 0},
        {"before it", {1969, 12, 31, 23, 59, 59}, -1},
        {"past 32 bits", {2150, 1, 1, 0, 0, 0}, 5680281600},
        {"a leap day", {2016, 2, 29, 0, 0, 0}, 1456704000},
        {"the host's first day", {0, 1, 1, 0, 0, 0}, -62167219200},
        {"its last moment", {9999, 12, 31, 23, 59, 59}, 253402300799},
        {"a zero date", {0, 0, 0, 0, 0, 0}, -62167219200},
        // The server orders these between two real days: they count as the next real one.
        {"a zero month", {2015, 0, 15, 10, 0, 0}, 1420070400},
        {"a zero month and day", {2015, 0, 0, 0, 0, 0}, 1420070400},
        {"a zero day", {2015, 3, 0, 12, 0, 0}, 1425168000},
        {"a day past the month's end", {2015, 2, 30, 8, 0, 0}, 1425168000},
        {"a day past the year's end", {2015, 12, 32, 0, 0, 0}, 1451606400},
    };
    for (const char* name : kZones)
    {
        const LocalZone zone(name);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << name << ": " << c.what);
            EXPECT_EQ(calendar_moment(c.time), c.expected);
        }
    }
}

} // namespace
