// What a SELECT on the mailbox table sends to the mail server: the WHERE condition turned into
// IMAP SEARCH commands, read back from Dovecot's rawlog (user8).
#include "tests/storage/search/sent_searches.h"
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vandrel::test {
namespace {

const char* const kUser = "user8";

using Commands = std::vector<std::string>;

struct SqlCase
{
    const char* where; // the condition of SELECT * FROM d.Email WHERE ...
    Commands expected; // the SEARCH commands sent, in order; none: no search (the
                       // scan reads one message or the whole folder)
};

class SearchSql : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        ClearMailbox(kUser);
        // A search goes out only when INBOX holds a message that it could find.
        SaveMessage(kUser, "From: a@example.com\r\nSubject: unrelated\r\n\r\nText\r\n");
        server = new MariaDbServer();
        server->Query(kCreateEmailTable);
        server->Query("CREATE TABLE d.Other (UID INT UNSIGNED, `from` TEXT, `to` TEXT, cc TEXT, "
                      "subject TEXT, body LONGTEXT, messagedate DATETIME) ENGINE=Vandrel; "
                      "CREATE TABLE d.t (subject TEXT) ENGINE=Aria; "
                      "INSERT INTO d.t VALUES ('x'), ('y')");
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        server->WriteCredentials(kUser, PasswordOf(kUser));
        ClearRawlog(kUser);
    }

    // The SEARCH commands that running `sql` sent; fails the test when the statement fails.
    Commands SearchesOf(const std::string& sql, size_t expected_count)
    {
        ClearRawlog(kUser);
        const SqlResult result = server->Run(sql);
        EXPECT_TRUE(result.ok) << sql << ": " << result.error_text;
        return SentSearches(kUser, expected_count);
    }

    void CheckCases(const std::vector<SqlCase>& cases)
    {
        for (const auto& c : cases)
        {
            const std::string sql = std::string("SELECT * FROM d.Email WHERE ") + c.where;
            EXPECT_EQ(SearchesOf(sql, c.expected.size()), c.expected) << sql;
        }
    }

    // The failure of a search statement; its text must not show the password.
    SqlResult Failure(const std::string& password_not_to_show)
    {
        const SqlResult result = server->Run("SELECT * FROM d.Email WHERE subject = 'x'");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error_text.find(password_not_to_show), std::string::npos)
            << result.error_text;
        return result;
    }

    static MariaDbServer* server;
};

MariaDbServer* SearchSql::server = nullptr;

TEST_F(SearchSql, EachRecognisedFormBecomesItsSearch)
{
    CheckCases({
        {"subject = 'hello'", {"SEARCH SUBJECT \"hello\""}},
        {"`from` = 'a@example.com'", {"SEARCH FROM \"a@example.com\""}},
        {"`to` = 'b@example.com'", {"SEARCH TO \"b@example.com\""}},
        {"cc = 'c@example.com'", {"SEARCH CC \"c@example.com\""}},
        {"body = 'text'", {"SEARCH BODY \"text\""}},
        // The column must come first; the optimiser turns it round where it makes a multiple
        // equality (for TEXT columns only under a binary collation).
        {"'hello' = subject", {"SEARCH SUBJECT \"hello\""}},
        {"'hello' = subject COLLATE utf8mb4_general_ci", {}},
        // Dates are left to the server's own filter: no search restricts them.
        {"'2015-01-01' = messagedate", {}},
        {"subject IN ('a', 'b')", {"SEARCH SUBJECT \"a\"", "SEARCH SUBJECT \"b\""}},
        {"messagedate > '2015-01-01'", {}},
        {"messagedate < '2015-01-01'", {}},
        {"messagedate BETWEEN '2015-01-01' AND '2015-02-01'", {}},
        {"messagedate IN ('2015-01-01', '2016-03-04')", {}},
        {"subject = 'x' AND messagedate <= '2015-01-01 10:00:00'", {"SEARCH SUBJECT \"x\""}},
        {"subject = 'say \"hi\" \\\\o/'", {"SEARCH SUBJECT \"say \\\"hi\\\" \\\\o/\""}},
        {"subject = CONCAT('ab', 'cd')", {"SEARCH SUBJECT \"abcd\""}},
        {"UID = 3", {}},
        {"UID = 3 + 4", {}},
    });
}

TEST_F(SearchSql, AndOrAndFormsTheWalkDoesNotKnow)
{
    CheckCases({
        {"subject = 'a' AND body = 'b'", {"SEARCH SUBJECT \"a\" BODY \"b\""}},
        {"`from` = 'f' AND subject = 'y' AND messagedate > '2015-01-01'",
         {"SEARCH FROM \"f\" SUBJECT \"y\""}},
        {"UID = 3 AND subject = 'a'", {"SEARCH SUBJECT \"a\""}},
        {"subject = 'a' OR subject = 'b'", {"SEARCH SUBJECT \"b\"", "SEARCH SUBJECT \"a\""}},
        {"(subject = 'a' AND body = 'x') OR (subject = 'b' AND body = 'x')",
         {"SEARCH SUBJECT \"b\" BODY \"x\"", "SEARCH SUBJECT \"a\" BODY \"x\""}},
        // Different columns merge into one record without keys: the whole folder.
        {"subject = 'a' OR body = 'b'", {}},
        {"subject LIKE 'x%'", {}},
        {"subject LIKE 'x%' AND body = 'b'", {"SEARCH BODY \"b\""}},
        {"subject = 'a' AND NOT (body = 'b')", {"SEARCH SUBJECT \"a\""}},
        {"NOT (subject = 'a')", {}},
        {"subject NOT IN ('a', 'b')", {}},
        {"messagedate NOT BETWEEN '2015-01-01' AND '2015-02-01'", {}},
        {"UID > 5", {}},
        {"`from` = `to`", {}},
        // The server sees that no row can match and scans nothing.
        {"subject = 'a' AND subject = 'b'", {}},
        // The collation may hold two texts equal: the AND keeps one of them, each once.
        {"subject IN ('a', 'b') AND subject IN ('B', 'c')",
         {"SEARCH SUBJECT \"B\"", "SEARCH SUBJECT \"c\""}},
    });
}

TEST_F(SearchSql, OnlyWhatRestrictsEveryMatchingMessageRestrictsTheSearch)
{
    CheckCases({
        // An OR with an argument that gives no criteria may select any message.
        {"subject = 'a' OR subject LIKE 'b%'", {}},
        {"subject = 'a' OR UID > 5", {}},
        {"subject = 'a' OR 'b' = body", {}},
        // A value that is no constant, in = and in IN.
        {"subject = body AND cc = 'c'", {"SEARCH CC \"c\""}},
        {"subject IN ('a', body)", {}},
        {"subject = RAND()", {}},
        // A text that cannot travel as a quoted string leaves only its own key out.
        {"subject = 'caf\xc3\xa9' AND body = 'b'", {"SEARCH BODY \"b\""}},
        {"subject = 'caf\xc3\xa9'", {}},
    });
}

TEST_F(SearchSql, ATextKeyOnlyForAStringComparisonThatTheMailServerShares)
{
    CheckCases({
        // Compared as numbers or doubles: no key at all.
        {"subject = 0", {}},
        {"subject IN ('x', 0)", {}},
        {"subject = 'x' OR subject = 0", {}},
        {"UID = '1e1'", {}},
        // Dates never reach the mail server, however they are compared.
        {"messagedate > 20150101", {}},
        // Trailing blanks do not count under a padding collation; the key goes without them.
        {"subject = 'x '", {"SEARCH SUBJECT \"x\""}},
        {"subject = '   ' AND body = 'b'", {"SEARCH BODY \"b\""}},
        {"subject = 'x ' COLLATE utf8mb4_nopad_bin", {"SEARCH SUBJECT \"x\""}},
        {"subject = BINARY 'x'", {"SEARCH SUBJECT \"x\""}},
        // Collations that hold other letters equal than the mail server's search finds.
        {"subject = 'Strase' COLLATE utf8mb4_general_ci", {}},
        {"subject = 'Strasse' COLLATE utf8mb4_unicode_ci", {}},
        {"subject = 'x' COLLATE utf8mb4_uca1400_as_cs", {}},
        {"subject = 'a' COLLATE utf8mb4_general_ci AND body = 'b'", {"SEARCH BODY \"b\""}},
        // utf8mb4 holds every character, so a '?' in a row is a question mark.
        {"subject = 'a?b'", {"SEARCH SUBJECT \"a?b\""}},
    });
}

TEST_F(SearchSql, ColumnsOfOtherTablesDoNotRestrictThisOne)
{
    const std::pair<const char*, Commands> cases[] = {
        {"SELECT STRAIGHT_JOIN * FROM d.Email e, d.t WHERE d.t.subject = 'x'", {}},
        {"SELECT STRAIGHT_JOIN * FROM d.Email e, d.t WHERE d.t.subject = 'x' AND e.body = 'b'",
         {"SEARCH BODY \"b\""}},
        // The outer instance finds no message, so the inner one is never scanned.
        {"SELECT STRAIGHT_JOIN * FROM d.Email a, d.Email b WHERE a.UID = 999999 AND b.subject = 'x'",
         {}},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(SearchesOf(sql, expected.size()), expected) << sql;
}

TEST_F(SearchSql, PreparedStatementsSearchForTheBoundValues)
{
    struct Case
    {
        const char* sql;
        std::vector<std::string> parameters;
        Commands expected;
    };
    const Case cases[] = {
        {"SELECT * FROM d.Email WHERE subject = ?", {"hello"}, {"SEARCH SUBJECT \"hello\""}},
        {"SELECT * FROM d.Email WHERE subject = ? AND UID = ?",
         {"hello", "5"},
         {"SEARCH SUBJECT \"hello\""}},
        {"SELECT * FROM d.Email WHERE messagedate > ? AND body = ?",
         {"2015-01-01", "b"},
         {"SEARCH BODY \"b\""}},
        {"SELECT * FROM d.Email WHERE subject IN (?, ?)",
         {"a", "b"},
         {"SEARCH SUBJECT \"a\"", "SEARCH SUBJECT \"b\""}},
    };
    for (const auto& c : cases)
    {
        ClearRawlog(kUser);
        const SqlResult result = server->Client().RunPrepared(c.sql, c.parameters);
        EXPECT_TRUE(result.ok) << c.sql << ": " << result.error_text;
        EXPECT_EQ(SentSearches(kUser, c.expected.size()), c.expected) << c.sql;
    }
}

TEST_F(SearchSql, ATableNotNamedEmailNeverReachesTheMailServer)
{
    ClearRawlog(kUser);
    const SqlResult result = server->Run("SELECT * FROM d.Other WHERE subject = 'x'");
    EXPECT_TRUE(result.ok) << result.error_text;
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(SentCommands(kUser), Commands{});
}

TEST_F(SearchSql, AFailedSearchFailsTheStatementWithAClearMessage)
{
    server->WriteCredentials(kUser, "Wrong-Secret-8");
    const SqlResult denied = Failure("Wrong-Secret-8");
    EXPECT_NE(denied.error_text.find("Authentication"), std::string::npos) << denied.error_text;

    server->RemoveCredentials();
    const SqlResult missing = Failure(PasswordOf(kUser));
    EXPECT_NE(missing.error_text.find(server->DataDir() + "/credentials.txt"), std::string::npos)
        << missing.error_text;
    EXPECT_NE(missing.error_text.find("cannot be opened"), std::string::npos) << missing.error_text;

    server->WriteCredentials(kUser, PasswordOf(kUser));
    chmod((server->DataDir() + "/credentials.txt").c_str(), 0640);
    const SqlResult exposed = Failure(PasswordOf(kUser));
    EXPECT_NE(exposed.error_text.find("chmod 600"), std::string::npos) << exposed.error_text;

    server->WriteCredentials(kUser, PasswordOf(kUser));
    EXPECT_TRUE(server->Run("SELECT * FROM d.Email WHERE subject = 'x'").ok);
}

} // namespace
} // namespace vandrel::test
