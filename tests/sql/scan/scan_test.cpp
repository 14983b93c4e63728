// SELECTs on the mailbox table through a real server against the real Dovecot: which messages
// each kind of condition returns, and what their rows hold.
#include "tests/sql/scan/mailbox_fixture.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace vandrel::test {
namespace {

constexpr unsigned kWrongCommandError = 1031; // ER_ILLEGAL_HA, the server's text for 131

// Both ends are included: (23, 0) gives 24 positions, and a first below the last gives none.
std::vector<int> Descending(int first, int last)
{
    std::vector<int> positions;
    for (int position = first; position >= last; --position)
        positions.push_back(position);
    return positions;
}

class ScanTest : public MailboxTableTest
{
protected:
    static std::vector<SqlRow> Select(const std::string& where)
    {
        return server->Query("SELECT * FROM d.Email " + where);
    }
};

struct ConditionCase
{
    const char* where;
    std::vector<int> positions; // in the order the rows must come
};

TEST_F(ScanTest, EachConditionReturnsExactlyItsMessagesInThePassOrder)
{
    const ConditionCase cases[] = {
        // The whole folder comes highest position first.
        {"", Descending(23, 0)},
        {"WHERE UID = 3", {3}},
        {"WHERE UID = 24", {}},
        {"WHERE UID = 3 + 4", {7}},
        // A search pass delivers ascending positions.
        {"WHERE subject = 'Weekly report'", {0, 5, 10, 15}},
        // Under the table's binary collation the optimiser turns the constant first into a
        // multiple equality, which searches; under another the whole folder is read.
        {"WHERE 'Weekly report' = subject", {0, 5, 10, 15}},
        {"WHERE 'Weekly report' = subject COLLATE utf8mb4_general_ci", {15, 10, 5, 0}},
        {"WHERE subject = 'Weekly report' AND messagedate > '2015-01-08'", {10, 15}},
        // The OR of two different texts widens into a search that restricts nothing.
        {"WHERE subject = 'Weekly report' OR `from` = 'cafe@example.fr'", {23, 15, 10, 5, 0}},
        {"WHERE subject = 'Weekly report' OR subject = 'Message 3'", {0, 3, 5, 10, 15}},
        // A text that cannot travel as an IMAP quoted string is left to the server.
        {"WHERE subject = 'Café'", {23}},
        {"WHERE subject IN ('Message 1', 'Message 2', 'Nothing')", {1, 2}},
        // Dates are left to the server's own filter: the whole folder.
        {"WHERE messagedate BETWEEN '2015-01-03' AND '2015-01-05 23:59:59'", {4, 3, 2}},
        {"WHERE messagedate >= '2015-03-01'", {23, 22}},
        {"WHERE messagedate = '2015-02-09 23:59:58'", {20}},
        {"WHERE `to` = 'ivan@example.ru'", {}},
        {"WHERE `to` = 'ivan@example.ru,user9@localhost'", {20}},
        {"WHERE cc = 'one@example.org,two@example.org'", {20}},
        {"WHERE `from` = 'sender7@example.org' AND UID = 7", {7}},
        {"WHERE `from` = 'sender7@example.org' AND UID = 8", {}},
        // Forms the search does not take leave the filtering to the server.
        {"WHERE subject LIKE 'Message 1%'", {19, 18, 17, 16, 14, 13, 12, 11, 1}},
        {"WHERE UID > 21", {23, 22}},
        {"WHERE subject = 'Weekly report' OR UID > 21", {23, 22, 15, 10, 5, 0}},
        {"WHERE subject = 'Weekly report' AND subject = 'Café'", {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Select(test.where), RowsAt(*messages, test.positions)) << test.where;
}

TEST_F(ScanTest, SortedRowsComeFromOneReadOfTheMailbox)
{
    // Emptied just before the statement, so the searches counted below are its own.
    ClearRawlog(kFixtureUser);
    auto rows = server->Query("SELECT * FROM d.Email WHERE subject = 'Weekly report' "
                              "ORDER BY messagedate DESC");
    EXPECT_EQ(rows, RowsAt(*messages, {15, 10, 5, 0}));
    int searches = 0;
    // The comparison adds 1 for a line that holds the word and 0 otherwise.
    for (const auto& line : RawlogClientLines(kFixtureUser))
        searches += line.find(" SEARCH ") != std::string::npos;
    // A second search would mean the sort went back to the mailbox for its rows.
    EXPECT_EQ(searches, 1);
    // The HTML-only message has an empty body and sorts first, then "Anonymous", then "Body of
    // message 0".
    EXPECT_EQ(server->Query("SELECT UID FROM d.Email ORDER BY body, UID DESC LIMIT 3"),
              (std::vector<SqlRow>{{"22"}, {"21"}, {"0"}}));
}

TEST_F(ScanTest, TextOutsideLatin1AndTheTimeOfDayArriveWhole)
{
    auto rows = server->Query(
        "SELECT subject, body, HOUR(messagedate), MINUTE(messagedate), "
        "SECOND(messagedate), CHAR_LENGTH(subject) FROM d.Email WHERE UID = 20");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (SqlRow{"Привет, мир – 東京", "Grüße € 東京\r\n", "23", "59", "58", "16"}));
}

TEST_F(ScanTest, JoinWithAnotherTableMatchesOnTheMailboxRows)
{
    server->Query("CREATE TABLE d.topics (subject VARCHAR(40), topic INT) ENGINE=MEMORY; "
                  "INSERT INTO d.topics VALUES ('Weekly report', 1), ('Café', 2), ('None', 3)");
    auto rows = server->Query("SELECT e.UID, t.topic FROM d.Email e JOIN d.topics t "
                              "ON e.subject = t.subject ORDER BY e.UID");
    server->Query("DROP TABLE d.topics");
    EXPECT_EQ(rows,
              (std::vector<SqlRow>{{"0", "1"}, {"5", "1"}, {"10", "1"}, {"15", "1"}, {"23", "2"}}));
}

TEST_F(ScanTest, ClientsScanningAtOnceEachGetTheWholeMailbox)
{
    constexpr int kClients = 6;
    std::vector<std::vector<SqlRow>> results(kClients);
    std::vector<std::thread> clients;
    for (int client = 0; client < kClients; ++client)
        clients.emplace_back([&results, client] {
            auto connection = server->NewClient();
            results[client] = connection->Query(
                client % 2 ? "SELECT * FROM d.Email"
                           : "SELECT * FROM d.Email WHERE subject = 'Weekly report'");
        });
    for (auto& thread : clients)
        thread.join();
    for (int client = 0; client < kClients; ++client)
        EXPECT_EQ(results[client], client % 2 ? RowsAt(*messages, Descending(23, 0))
                                              : RowsAt(*messages, {0, 5, 10, 15}))
            << "client " << client;
}

TEST_F(ScanTest, ChangesToMailboxRowsAreRefused)
{
    for (const char* sql :
         {"UPDATE d.Email SET subject = 'x' WHERE UID = 1", "DELETE FROM d.Email WHERE UID = 1"})
    {
        SqlResult result = server->Run(sql);
        EXPECT_FALSE(result.ok) << sql;
        EXPECT_EQ(result.error_number, kWrongCommandError) << sql << ": " << result.error_text;
    }
    EXPECT_EQ(MailboxMessageCount(kFixtureUser), 24);
}

// Scanning changes flags and removes messages here, so this works on another user's mailbox and
// leaves the fixture user's, which whole suites share, untouched.
TEST(ScanEffects, ReadMessagesAreSeenAndDeletedOnesExpungedAfterTheScan)
{
    const std::string user = "user10";
    // The shared fixture pointers are null in a plain TEST, so the messages are built anew and cut
    // to the first three.
    auto messages = MakeFixtureMailbox();
    messages.resize(3);
    LoadMailbox(user, messages);
    AddFlag(user, 1, "\\Deleted");
    MariaDbServer server;
    server.Query(kCreateEmailTable);
    server.WriteCredentials(user, PasswordOf(user));

    // The flagged message is still there while the scan reads the folder.
    EXPECT_EQ(server.Query("SELECT * FROM d.Email"), RowsAt(messages, {2, 1, 0}));
    // The scan returned all three rows, yet only two messages remain: the flagged one went after
    // it had been read.
    EXPECT_EQ(MailboxMessageCount(user), 2);
    EXPECT_EQ(MailboxFlags(user), (std::vector<std::string>{"\\Seen", "\\Seen"}));
}

TEST(ScanEffects, MessageOfATextTypeWithoutTextPartStillGivesItsRow)
{
    const std::string user = "user10";
    ClearMailbox(user);
    SaveMessage(user, "From: calendar@example.org\r\n"
                      "To: user10@localhost\r\n"
                      "Subject: Invitation\r\n"
                      "Date: Fri, 06 Mar 2015 08:30:00 +0000\r\n"
                      "MIME-Version: 1.0\r\n"
                      "Content-Type: text/calendar; method=REQUEST; charset=utf-8\r\n"
                      "\r\n"
                      "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    MariaDbServer server;
    server.Query(kCreateEmailTable);
    server.WriteCredentials(user, PasswordOf(user));
    EXPECT_EQ(server.Query("SELECT * FROM d.Email"),
              (std::vector<SqlRow>{{"0", "calendar@example.org", "user10@localhost", "",
                                    "Invitation", "", "2015-03-06 08:30:00"}}));
}

} // namespace
} // namespace vandrel::test
