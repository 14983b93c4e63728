// The SEARCH command text of one record, and the local dates and moments it is made of.
#include "tests/storage/search/criteria_text.h"

#include "storage/search/search_command.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int64_t k2015_01_01 = 1420070400;

// An `expected` without a value means that the record yields no command at all, which is different
// from a bare SEARCH.
struct CommandCase
{
    const char* what;
    SearchCriteria record;
    std::optional<std::string> expected;
};

// `record` splits its text at blanks, so values with blanks or line breaks cannot be written that
// way. They are set directly through the member pointer, after `rest` has supplied the other
// fields.
SearchCriteria with_text(std::string SearchCriteria::*field, std::string text,
                         const char* rest = "")
{
    SearchCriteria criteria = record(rest);
    criteria.*field = std::move(text);
    return criteria;
}

// The bounds are assigned after parsing, so they replace any interval that `rest` contains.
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
    // To and Cc are split at commas into one key per address, and the trailing comma in "c@z,"
    // adds no empty key. From is not split. Inside the quotes, a quote and a backslash each get a
    // backslash in front, so \o/ travels as \\o/.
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
    // Each unsendable text is paired with a sendable one, whose key must remain. Leaving a key out
    // can only widen the search. The byte count given for the NUL case is needed because a string
    // built from the literal alone would end at the NUL. The long text is one character over the
    // limit.
    check_commands({
        {"line feed", with_text(&SearchCriteria::subject, "a\nb", "body=x"), "SEARCH BODY \"x\""},
        {"carriage return", with_text(&SearchCriteria::from, "a\rb", "to=y"), "SEARCH TO \"y\""},
        {"8-bit byte", with_text(&SearchCriteria::subject, "caf\xc3\xa9", "cc=z"),
         "SEARCH CC \"z\""},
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
    // Each address becomes a key of 9 characters, so 20,000 of them would need 180,000 characters
    // after SEARCH. Equal addresses are not merged: the expected text repeats the key.
    for (int i = 0; i < 20000; ++i)
        addresses += "a@x,";
    const std::string key = " TO \"a@x\"";
    const auto command = search_command_text(with_text(&SearchCriteria::to, addresses, "cc=c"));
    // The lines below dereference the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE(command);
    EXPECT_LE(command->size(), kLongestSearchCommand);
    // As many whole keys as fit; a later key that still fits is kept.
    std::string expected = "SEARCH";
    while (expected.size() + key.size() <= kLongestSearchCommand)
        expected += key;
    // The Cc key is 7 characters long, two fewer than a To key. With 7 or 8 characters left it
    // still fits where another To key does not.
    if (expected.size() + std::strlen(" CC \"c\"") <= kLongestSearchCommand)
        expected += " CC \"c\"";
    EXPECT_EQ(*command, expected);
}

TEST(SearchCommandText, DatesGiveNoKeys)
{
    // Bounds alone give no command, and beside a text they leave no trace in it. The command then
    // finds messages of any date that match the text.
    check_commands({
        {"both bounds", with_bounds(k2015_01_01, k2015_01_01), std::nullopt},
        {"a text and a lower bound", with_bounds(k2015_01_01, kNoUpperBound, "subject=x"),
         "SEARCH SUBJECT \"x\""},
        {"a text and an upper bound", with_bounds(kNoLowerBound, k2015_01_01, "to=t"),
         "SEARCH TO \"t\""},
    });
}

} // namespace
