// Calendar seconds of the dates a statement compares with, and the IMAP days written from them,
// whatever the server's time zone.
#include "local_zone.h"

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
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {"a winter night", {2015, 1, 10, 0, 30, 0}, 1420849800},
        {"a summer night", {2015, 7, 1, 0, 30, 0}, 1435710600},
        {"the epoch", {1970, 1, 1, 0, 0, 0}, 0},
        {"before it", {1969, 12, 31, 23, 59, 59}, -1},
        {"past 32 bits", {2150, 1, 1, 0, 0, 0}, 5680281600},
        {"a leap day", {2016, 2, 29, 0, 0, 0}, 1456704000},
        {"the first writable moment", {1900, 1, 1, 0, 0, 0}, kEarliestMoment},
        {"the last", {9999, 12, 31, 23, 59, 59}, kLatestMoment},
        {"earlier", {1899, 12, 31, 23, 59, 59}, std::nullopt},
        {"a zero date", {0, 0, 0, 0, 0, 0}, std::nullopt},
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

TEST(SearchDate, WritesTheCalendarDayInEveryZone)
{
    const std::pair<int64_t, std::optional<std::string>> cases[] = {
        {1420849800, "10-Jan-2015"},
        {1435710600, "01-Jul-2015"},
        {-1, "31-Dec-1969"},
        {0, "01-Jan-1970"},
        {5680281600, "01-Jan-2150"},
        {kEarliestMoment, "01-Jan-1900"},
        {kLatestMoment, "31-Dec-9999"},
        {kEarliestMoment - 1, std::nullopt},
        {kLatestMoment + 1, std::nullopt},
    };
    for (const char* name : kZones)
    {
        const LocalZone zone(name);
        for (const auto& [moment, expected] : cases)
            EXPECT_EQ(search_date(moment), expected) << name << ": " << moment;
    }
}

} // namespace
