// The SEARCH command text of one record, and the local dates and moments it is made of.
#include "criteria_text.h"
#include "local_zone.h"

#include "storage/search/local_time.h"
#include "storage/search/search_command.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t k2015_01_01 = 1420070400;

struct CommandCase
{
    const char* what;
    SearchCriteria record;
    std::optional<std::string> expected;
};

SearchCriteria with_text(std::string SearchCriteria::* field, std::string text,
                         const char* rest = "")
{
    SearchCriteria criteria = record(rest);
    criteria.*field = std::move(text);
    return criteria;
}

SearchCriteria with_bounds(int64_t since, int64_t before, const char* rest = "")
{
    SearchCriteria criteria = record(rest);
    criteria.since = since;
    criteria.before = before;
    return criteria;
}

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

TEST(SearchCommandText, LongAddressListsStayWithinOneCommand)
{
    std::string addresses;
    for (int i = 0; i < 20000; ++i)
        addresses += "a@x,";
    const std::string key = " TO \"a@x\"";
    for (const auto& [rest, dates] :
         {std::pair<const char*, std::string>{"", ""},
          {"1420070400..", " SENTSINCE 31-Dec-2014"}})
    {
        SCOPED_TRACE(rest);
        const auto command = search_command_text(with_text(&SearchCriteria::to, addresses, rest));
        ASSERT_TRUE(command);
        EXPECT_LE(command->size(), kLongestSearchCommand);
        // As many whole keys as fit, the dates kept.
        std::string expected = "SEARCH";
        while (expected.size() + key.size() + dates.size() <= kLongestSearchCommand)
            expected += key;
        EXPECT_EQ(*command, expected + dates);
    }
}

// Calendar seconds of the moments below.
constexpr int64_t k1960_01_01 = -315619200;
constexpr int64_t k2150_01_01 = 5680281600;
constexpr int64_t k2015_01_10_0030 = 1420849800;

const std::vector<CommandCase>& date_cases()
{
    static const std::vector<CommandCase> cases = {
        {"both bounds", with_bounds(k2015_01_01, k2015_01_01),
         "SEARCH SENTSINCE 31-Dec-2014 SENTBEFORE 02-Jan-2015"},
        {"text and lower bound", with_bounds(k2015_01_01, kNoUpperBound, "subject=x"),
         "SEARCH SUBJECT \"x\" SENTSINCE 31-Dec-2014"},
        // A message without a Date header has 1970-01-01 in the table.
        {"an upper bound takes undated messages too", with_bounds(kNoLowerBound, k2015_01_01),
         "SEARCH OR SENTBEFORE 02-Jan-2015 NOT HEADER DATE \"\""},
        {"so does an interval around 1970", with_bounds(k1960_01_01, k2015_01_01, "subject=x"),
         "SEARCH SUBJECT \"x\" OR (SENTSINCE 31-Dec-1959 SENTBEFORE 02-Jan-2015) NOT HEADER DATE \"\""},
        {"a lower bound at the epoch", with_bounds(0, kNoUpperBound),
         "SEARCH OR SENTSINCE 31-Dec-1969 NOT HEADER DATE \"\""},
        {"a second later", with_bounds(1, kNoUpperBound), "SEARCH SENTSINCE 31-Dec-1969"},
        {"an upper bound a second before", with_bounds(kNoLowerBound, -1),
         "SEARCH SENTBEFORE 01-Jan-1970"},
        {"an upper bound in the night", with_bounds(kNoLowerBound, k2015_01_10_0030),
         "SEARCH OR SENTBEFORE 11-Jan-2015 NOT HEADER DATE \"\""},
        {"bounds past 32 bits keep their value", with_bounds(k2150_01_01, k2150_01_01),
         "SEARCH SENTSINCE 31-Dec-2149 SENTBEFORE 02-Jan-2150"},
        {"no bounds and no text", record(""), std::nullopt},
        {"no bounds", record("to=t"), "SEARCH TO \"t\""},
        {"the first writable day is no lower bound", with_bounds(kEarliestMoment, kNoUpperBound),
         std::nullopt},
        {"the day after it", with_bounds(kEarliestMoment + 86400, kNoUpperBound, "cc=c"),
         "SEARCH CC \"c\" OR SENTSINCE 01-Jan-1900 NOT HEADER DATE \"\""},
        {"the last writable day is no upper bound", with_bounds(k2015_01_01, kLatestMoment),
         "SEARCH SENTSINCE 31-Dec-2014"},
        {"the day before it", with_bounds(kNoLowerBound, kLatestMoment - 86400, "from=f"),
         "SEARCH FROM \"f\" OR SENTBEFORE 31-Dec-9999 NOT HEADER DATE \"\""},
    };
    return cases;
}

TEST(SearchCommandText, DatesAreSentDaysWidenedByOneDay)
{
    check_commands(date_cases());
}

TEST(SearchCommandText, DatesDoNotDependOnTheServersZone)
{
    for (const char* name : {"Europe/Berlin", "Europe/Dublin", "Pacific/Kiritimati"})
    {
        SCOPED_TRACE(name);
        const LocalZone zone(name);
        check_commands(date_cases());
    }
}

} // namespace
