// The SEARCH command text of one record, and the local dates and moments it is made of.
#include "criteria_text.h"
#include "local_zone.h"

#include "storage/search/local_time.h"
#include "storage/search/search_command.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t k2015_01_01_utc = 1420070400;
constexpr int64_t k2015_06_30_2230_utc = 1435703400;  // 2015-07-01 00:30 in Berlin (summer)

// An empty expected means that no key could be made from the record, which gives no command at all
// rather than a bare SEARCH.
struct CommandCase
{
    const char* what;
    SearchCriteria record;
    std::optional<std::string> expected;
};

// Sets one field through a pointer to member, so that line breaks, NUL bytes and quotes get into
// it without passing through the notation of record(). The field is set after rest has been read
// and therefore wins over it.
SearchCriteria with_text(std::string SearchCriteria::* field, std::string text,
                         const char* rest = "")
{
    SearchCriteria criteria = record(rest);
    criteria.*field = std::move(text);
    return criteria;
}

// Both bounds are seconds since the epoch and replace whatever rest gave. The same moment may
// serve as both.
SearchCriteria with_bounds(int64_t since, int64_t before, const char* rest = "")
{
    SearchCriteria criteria = record(rest);
    criteria.since = since;
    criteria.before = before;
    return criteria;
}

// Dates in the command depend on the local zone, so the caller keeps a LocalZone alive around this
// call.
void check_commands(const std::vector<CommandCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(search_command_text(c.record), c.expected);
    }
}

TEST(SearchCommandText, TextKeysInFieldOrderAsQuotedStrings)
{
    const LocalZone zone("UTC");
    // A backslash goes before each quote and each backslash. TO and CC are split at commas into
    // one key per address, and the empty piece after the comma in "c@z," makes no key; FROM is not
    // split.
    check_commands({
        {"one text and no bounds", record("subject=x"), "SEARCH SUBJECT \"x\""},
        {"every text in its order", record("body=e subject=d cc=c to=b from=a"),
         "SEARCH FROM \"a\" TO \"b\" CC \"c\" SUBJECT \"d\" BODY \"e\""},
        {"quote and backslash escaped", with_text(&SearchCriteria::subject, "say \"hi\" \\o/"),
         "SEARCH SUBJECT \"say \\\"hi\\\" \\\\o/\""},
        {"the position plays no part", record("#5 from=a"), "SEARCH FROM \"a\""},
        {"joined addresses one by one", record("to=a@x,b@y cc=c@z,"),
         "SEARCH TO \"a@x\" TO \"b@y\" CC \"c@z\""},
        {"a comma in a sender stays", record("from=a,b"), "SEARCH FROM \"a,b\""},
    });
}

TEST(SearchCommandText, TextsThatCannotTravelLeaveOnlyTheirOwnKeyOut)
{
    const LocalZone zone("UTC");
    // The second field of a row shows that the rest of the command survives. The NUL row passes
    // the length 3, since a string built from the literal alone would end after "a". One character
    // over kLongestSearchText is the shortest text that is too long.
    check_commands({
        {"line feed", with_text(&SearchCriteria::subject, "a\nb", "body=x"), "SEARCH BODY \"x\""},
        {"carriage return", with_text(&SearchCriteria::from, "a\rb", "to=y"), "SEARCH TO \"y\""},
        {"8-bit byte", with_text(&SearchCriteria::subject, "caf\xc3\xa9", "cc=z"), "SEARCH CC \"z\""},
        {"NUL byte", with_text(&SearchCriteria::body, std::string("a\0b", 3), "from=w"),
         "SEARCH FROM \"w\""},
        {"then no key is left", with_text(&SearchCriteria::subject, "a\nb"), std::nullopt},
        {"longer than a command line allows",
         with_text(&SearchCriteria::subject, std::string(kLongestSearchText + 1, 'a'), "to=y"),
         "SEARCH TO \"y\""},
    });
}

TEST(SearchCommandText, DatesAreSentDatesWidenedByOneLocalDay)
{
    const LocalZone zone("UTC");
    // The server compares the day in the Date header without its time or zone, so an exact bound
    // could miss mail from another zone. Widening 86400, which is 2 January 1970, gives
    // 01-Jan-1970, but 86399 would need a day before the epoch and yields no key. At the far end,
    // kLatestMoment - 86400 plus one day is just within the range.
    check_commands({
        {"both bounds", with_bounds(k2015_01_01_utc, k2015_01_01_utc),
         "SEARCH SENTSINCE 31-Dec-2014 SENTBEFORE 02-Jan-2015"},
        {"text and lower bound", with_bounds(k2015_01_01_utc, kNoUpperBound, "subject=x"),
         "SEARCH SUBJECT \"x\" SENTSINCE 31-Dec-2014"},
        {"upper bound only", with_bounds(kNoLowerBound, k2015_01_01_utc),
         "SEARCH SENTBEFORE 02-Jan-2015"},
        {"the first day after the epoch", with_bounds(86400, kNoUpperBound),
         "SEARCH SENTSINCE 01-Jan-1970"},
        {"a lower bound within the first day", with_bounds(86399, kNoUpperBound), std::nullopt},
        {"no bounds and no text", record(""), std::nullopt},
        {"the default upper bound is none", with_bounds(kNoLowerBound, kNoUpperBound, "to=t"),
         "SEARCH TO \"t\""},
        {"an upper bound past 2038", with_bounds(kNoLowerBound, 2147483648),
         "SEARCH SENTBEFORE 20-Jan-2038"},
        {"-1 is no bound", with_bounds(-1, -1, "from=f"), "SEARCH FROM \"f\""},
        {"the last writable day", with_bounds(kNoLowerBound, kLatestMoment - 86400),
         "SEARCH SENTBEFORE 01-Jan-3001"},
        {"beyond it", with_bounds(kLatestMoment + 86401, kLatestMoment + 1), std::nullopt},
    });
}

TEST(SearchCommandText, DatesFollowTheServersZoneWithDaylightSaving)
{
    // One moment with two local dates: 22:30 UTC on 30 June is already 1 July in Berlin, so each
    // bound there is one day later than in UTC.
    const auto summer_night = with_bounds(k2015_06_30_2230_utc, k2015_06_30_2230_utc);
    {
        // The block ends this zone before the next one is set.
        const LocalZone zone("Europe/Berlin");
        EXPECT_EQ(search_command_text(summer_night), "SEARCH SENTSINCE 30-Jun-2015 SENTBEFORE 02-Jul-2015");
    }
    {
        const LocalZone zone("UTC");
        EXPECT_EQ(search_command_text(summer_night), "SEARCH SENTSINCE 29-Jun-2015 SENTBEFORE 01-Jul-2015");
    }
}

TEST(LocalMoment, ReadsTheDateAsLocalStandardTimeWithinTheRange)
{
    struct Case
    {
        const char* zone;
        CalendarTime time;
        // A moment of 0 is a valid result for the epoch itself and differs from the empty value,
        // which means out of range or unreadable.
        std::optional<int64_t> expected;
    };
    // Berlin standard time is one hour ahead of UTC, so midnight there is 3600 seconds earlier.
    // The July row also subtracts one hour, not two: 00:30 becomes 23:30 UTC on 30 June. Both ends
    // of the range, 0 and kLatestMoment, are accepted, and one second past either is not.
    const Case cases[] = {
        {"UTC", {2015, 1, 1, 0, 0, 0}, k2015_01_01_utc},
        {"Europe/Berlin", {2015, 1, 1, 0, 0, 0}, k2015_01_01_utc - 3600},
        {"Europe/Berlin", {2015, 7, 1, 0, 30, 0}, k2015_06_30_2230_utc + 3600},  // not summer time
        {"UTC", {1970, 1, 1, 0, 0, 0}, 0},
        {"UTC", {1969, 12, 31, 23, 59, 59}, std::nullopt},
        {"UTC", {3001, 1, 1, 7, 59, 59}, kLatestMoment},
        {"UTC", {3001, 1, 1, 8, 0, 0}, std::nullopt},
        {"UTC", {0, 0, 0, 0, 0, 0}, std::nullopt},  // what a date that cannot be read leaves
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.time.year << "-" << c.time.month
                                        << "-" << c.time.day << " " << c.time.hour << ":"
                                        << c.time.minute << ":" << c.time.second);
        const LocalZone zone(c.zone);
        EXPECT_EQ(local_moment(c.time), c.expected);
    }
}

} // namespace
