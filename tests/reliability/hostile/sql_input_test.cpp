// WHERE values bound as parameters of prepared statements and written into IN lists, AND and OR
// on every text column, that try to leave the quoted string they travel in: the SEARCH commands
// in Dovecot's rawlog are exactly the engine's own (one key per value, escaped), no value adds
// a command, and the rows stay right.
#include "tests/reliability/common/dovecot_control.h"
#include "tests/storage/search/sent_searches.h"
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace vandrel::test {
namespace {

const char* const kUser = "user11";

std::string Message(const std::string& subject, const std::string& body)
{
    return "From: sender@example.org\r\nTo: one@example.org\r\nSubject: " + subject +
           "\r\nDate: Mon, 05 Jan 2015 09:30:00 +0000\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "\r\n" +
           body;
}

// What the mailbox holds, by position.
const std::vector<std::pair<std::string, std::string>> kMessages = {
    {"x\" OR SUBJECT \"y", "plain"},
    {"{5}", "a literal's length"},
    {"=?utf-8?B?R3LDvMOfZQ==?=", "encoded"},
    {"back\\slash", "back\\slash \"q\""},
};

struct InputCase
{
    const char* what;
    std::string sql;                     // a statement, with ? for the parameters
    std::vector<std::string> parameters; // bound as strings; none: run as it stands
    std::vector<std::string> searches;   // exactly the SEARCH commands it must send
    std::vector<std::string> uids;       // the rows it must give
};

class SqlInput : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        ClearMailbox(kUser);
        for (const auto& [subject, body] : kMessages)
            SaveMessage(kUser, Message(subject, body));
        server = new MariaDbServer();
        server->Query(kCreateEmailTable);
        server->WriteCredentials(kUser, PasswordOf(kUser));
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static MariaDbServer* server;
};

MariaDbServer* SqlInput::server = nullptr;

TEST_F(SqlInput, ValuesStayInsideTheirQuotedStrings)
{
    const std::string long_value(100 * 1024, 'v');
    const InputCase cases[] = {
        {"a bound quote that tries to add a key",
         "SELECT UID FROM d.Email WHERE subject = ?",
         {"x\" OR SUBJECT \"y"},
         {"SEARCH SUBJECT \"x\\\" OR SUBJECT \\\"y\""},
         {"0"}},
        {"a bound line end that tries to add a command",
         "SELECT UID FROM d.Email WHERE subject = ?",
         {"x\r\nA1 DELETE INBOX"},
         {},
         {}},
        {"a bound NUL", "SELECT UID FROM d.Email WHERE cc = ?", {std::string("a\0b", 3)}, {}, {}},
        {"a bound 100 KB value", "SELECT UID FROM d.Email WHERE `from` = ?", {long_value}, {}, {}},
        {"bound backslashes and quotes in the body",
         "SELECT UID FROM d.Email WHERE body = ?",
         {"back\\slash \"q\""},
         {"SEARCH BODY \"back\\\\slash \\\"q\\\"\""},
         {"3"}},
        {"an IN list of hostile addresses",
         "SELECT UID FROM d.Email WHERE `from` IN ('a\"b@x', 'c\\\\d@y')",
         {},
         {"SEARCH FROM \"a\\\"b@x\"", "SEARCH FROM \"c\\\\d@y\""},
         {}},
        {"an address list with a quote",
         "SELECT UID FROM d.Email WHERE `to` = 'one@example.org,\"two'",
         {},
         {"SEARCH TO \"one@example.org\" TO \"\\\"two\""},
         {}},
        {"IMAP literal syntax under OR",
         "SELECT UID FROM d.Email WHERE subject = '}' OR subject = '{5}'",
         {},
         {"SEARCH SUBJECT \"{5}\"", "SEARCH SUBJECT \"}\""},
         {"1"}},
        {"quotes on two columns under AND",
         "SELECT UID FROM d.Email WHERE subject = 'back\\\\slash' AND body = 'back\\\\slash \"q\"'",
         {},
         {"SEARCH SUBJECT \"back\\\\slash\" BODY \"back\\\\slash \\\"q\\\"\""},
         {"3"}},
        {"non-ASCII text, bound",
         "SELECT UID FROM d.Email WHERE subject = ?",
         {"Grüße"},
         {},
         {"2"}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        ClearRawlog(kUser);
        const SqlResult result = test.parameters.empty()
                                     ? server->Run(test.sql)
                                     : server->Client().RunPrepared(test.sql, test.parameters);
        ASSERT_TRUE(result.ok) << result.error_text;
        std::vector<SqlRow> expected;
        for (const auto& uid : test.uids)
            expected.push_back({uid});
        EXPECT_EQ(result.rows, expected);
        EXPECT_EQ(SentSearches(kUser, test.searches.size()), test.searches);
        ASSERT_TRUE(WaitUntilNoSession(kUser));
        EXPECT_EQ(ForeignCommands(kUser), std::vector<std::string>{});
    }
    EXPECT_EQ(MailboxMessageCount(kUser), static_cast<int>(kMessages.size()));
}

} // namespace
} // namespace vandrel::test
