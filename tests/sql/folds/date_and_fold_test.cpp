// The mailbox table beside an ordinary copy of its rows: the same WHERE must give the same rows
// for the conditions whose folds, dates and command texts once lost messages, with the server
// in several time zones. The fixture mailbox is user16's.
#include "tests/storage/search/sent_searches.h"
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vandrel::test {
namespace {

const char* const kUser = "user16";

struct Message
{
    const char* subject;
    const char* date; // the Date header, null for none
};

// Letter case, dates at the edges of days and in far zones, far-future and pre-1970, no Date,
// Dates that the mail server reads otherwise than the table (1960 and 2150 on Dovecot 2.3:
// the arrival and a date wrapped into 32 bits; the ISO form: 1970 there, this year here).
const Message kMessages[] = {
    {"hello", "Mon, 05 Jan 2015 10:00:00 +0000"},
    {"Hello", "Tue, 06 Jan 2015 10:00:00 +0000"},
    {"News", "Wed, 07 Jan 2015 10:00:00 +0000"},
    {"December", "Sat, 20 Dec 2014 10:00:00 +0000"},
    {"future", "Sun, 01 Jul 2040 12:00:00 +0000"},
    {"far", "Mon, 01 Jun 2150 12:00:00 +0000"},
    {"night", "Sat, 10 Jan 2015 00:10:00 +0000"},
    {"night east", "Sat, 10 Jan 2015 00:10:00 +1400"},
    {"late west", "Sat, 10 Jan 2015 23:50:00 -1000"},
    {"undated", nullptr},
    {"unreadable", "garbage"},
    {"iso", "2015-01-10 10:00:00"},
    {"old", "Tue, 01 Mar 1960 12:00:00 +0000"},
};

std::string RawMessage(const Message& message, int number)
{
    std::string raw = "From: sender@example.com\r\nTo: user16@localhost\r\nSubject: ";
    raw += message.subject;
    raw += "\r\n";
    if (message.date != nullptr)
        raw += std::string("Date: ") + message.date + "\r\n";
    return raw + "Message-ID: <" + std::to_string(number) + "@example.com>\r\n\r\nText " +
           std::to_string(number) + "\r\n";
}

// Conditions of the shapes that lost messages: an AND of texts equal under the collation, bounds
// past 2038 and 2106, dates with zero parts, the edges of a day, no upper bound under OR, no
// Date, address lists longer than a command line; and the same in folds with texts.
const char* const kConditions[] = {
    "subject IN ('hello', 'News') AND subject IN ('HELLO', 'News')",
    "subject = 'hello' AND subject = 'HELLO'",
    "subject = 'hello' AND messagedate < '2150-01-01'",
    "subject = 'future' AND messagedate BETWEEN '2015-01-01' AND '2120-12-31'",
    "subject = 'future' AND messagedate < '2150-01-01'",
    "messagedate < '2120-12-31' AND subject IN ('future', 'News')",
    "messagedate > '2120-12-31'",
    "messagedate < '2015-00-15'",
    "messagedate <= '2015-00-00'",
    "messagedate > '2015-00-00'",
    "messagedate BETWEEN '2014-12-00' AND '2015-01-00'",
    "messagedate <= '2015-01-10 00:30:00'",
    "messagedate >= '2015-01-10 00:00:00'",
    "messagedate = '2015-01-10 00:10:00'",
    "messagedate BETWEEN '2015-01-10 00:00:00' AND '2015-01-10 23:59:59'",
    "messagedate IN ('2015-01-10 23:50:00', '2015-01-05 10:00:00')",
    "messagedate < '2040-06-01' OR subject = 'future'",
    "subject = 'future' OR messagedate < '2040-06-01'",
    "messagedate > '2015-01-06' OR subject = 'undated'",
    "(subject = 'far' AND messagedate > '2106-03-01') OR "
    "(subject = 'News' AND messagedate < '2015-00-15')",
    "subject IN ('far', 'old') AND messagedate BETWEEN '1950-01-01' AND '2200-00-00'",
    "subject IN ('far', 'December') AND messagedate > '2014-12-31' AND messagedate < '2015-00-15'",
    "messagedate < '2015-01-01'",
    "messagedate < '1965-01-01'",
    "messagedate BETWEEN '1960-01-01' AND '1980-01-01'",
    "messagedate >= '1970-01-01'",
    "messagedate = '1970-01-01'",
    "subject = 'undated' AND messagedate < '2000-01-01'",
    "`to` = REPEAT('a@x,', 20000)",
    "`to` IN ('user16@localhost', REPEAT('b@y,', 5000))",
    "`to` = 'user16@localhost' AND cc = REPEAT('c@z,', 3000) OR subject = 'News'",
};

// The rows of `sql`, sorted, so that the pass order does not matter.
std::vector<SqlRow> SortedRows(MariaDbServer& server, const std::string& sql)
{
    std::vector<SqlRow> rows = server.Query(sql);
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LoadMailbox()
{
    Env();
    ClearMailbox(kUser);
    int number = 0;
    for (const auto& message : kMessages)
        SaveMessage(kUser, RawMessage(message, number++));
}

// A server with the mailbox table of user16.
std::unique_ptr<MariaDbServer> StartServer()
{
    auto server = std::make_unique<MariaDbServer>();
    server->WriteCredentials(kUser, PasswordOf(kUser));
    server->Query(kCreateEmailTable);
    return server;
}

// The server's time zone is the parameter.
class DateAndFoldTest : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite() { LoadMailbox(); }
    void SetUp() override { setenv("TZ", GetParam(), 1); }
    void TearDown() override { unsetenv("TZ"); }
};

TEST_P(DateAndFoldTest, EveryConditionGivesTheRowsOfTheCopy)
{
    const auto server = StartServer();
    server->Query("CREATE TABLE d.copy ENGINE=Aria AS SELECT * FROM d.Email");
    ASSERT_EQ(server->Query("SELECT COUNT(*) FROM d.copy"),
              (std::vector<SqlRow>{{std::to_string(std::size(kMessages))}}));
    for (const char* condition : kConditions)
    {
        SCOPED_TRACE(condition);
        const std::string where = std::string(" WHERE ") + condition;
        EXPECT_EQ(SortedRows(*server, "SELECT * FROM d.Email" + where),
                  SortedRows(*server, "SELECT * FROM d.copy" + where));
    }
}

TEST(SortedScan, WithoutRowsReadsTheMailboxOnce)
{
    LoadMailbox();
    const auto server = StartServer();
    ClearRawlog(kUser);
    EXPECT_EQ(server->Query("SELECT * FROM d.Email WHERE subject = 'no such subject' ORDER BY "
                            "subject"),
              std::vector<SqlRow>{});
    // Waits for a second search that must not come.
    EXPECT_EQ(SentSearches(kUser, 2),
              (std::vector<std::string>{"SEARCH SUBJECT \"no such subject\""}));
    EXPECT_EQ(InboxSessions(kUser), 1u);
}

// UTC, a zone with ordinary daylight saving, one whose saving is negative, one far from UTC.
INSTANTIATE_TEST_SUITE_P(ServerZones, DateAndFoldTest,
                         ::testing::Values("UTC", "Europe/Berlin", "Europe/Dublin",
                                           "Pacific/Kiritimati"),
                         [](const auto& zone) {
                             std::string name = zone.param;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

} // namespace
} // namespace vandrel::test
