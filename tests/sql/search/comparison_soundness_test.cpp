// The rows of a WHERE on the mailbox table against those of the same WHERE on an ordinary copy of
// its rows (user15): whatever type, collation and column order a comparison has, the search it
// turns into must not leave out a message that the host's comparison selects.
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vandrel::test {
namespace {

const char* const kUser = "user15";

// Subjects that the host's comparisons and the mail server's search treat differently: letter
// case, accents and ß, trailing blanks, texts that read as numbers, a character that Latin-1
// cannot hold and a real question mark.
const char* const kSubjects[] = {
    "hello", "Hello", "HELLO there", "News", "Straße", "Strasse", "Café", "Cafe",  "Résumé",
    "x",     "x ",    "0",           "10",   "1e1",    "abc?",    "東京", "wörld",
};

std::string Message(int position, const std::string& subject)
{
    const std::string day = std::to_string(10 + position);
    const std::string from = position == 3 ? "s@example.org"
                                           : "sender" + std::to_string(position) + "@example.org";
    return "From: <" + from +
           ">\r\n"
           "To: user15@localhost\r\n"
           "Subject: " +
           subject +
           "\r\n"
           "Date: Mon, " +
           day +
           " Jan 2015 10:00:00 +0000\r\n"
           "Message-ID: <sound" +
           std::to_string(position) +
           "@example.org>\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n"
           "\r\n"
           "Body " +
           std::to_string(position) + "\r\n";
}

// A mailbox table in each of these databases, every one beside an Aria copy of its rows.
struct TableDefinition
{
    const char* database;
    const char* columns_and_options;
};

const TableDefinition kTables[] = {
    // The README's table: a binary collation, so text comparisons keep their keys.
    {"d", "(UID INT UNSIGNED, `from` TEXT, `to` TEXT, cc TEXT, subject TEXT, body LONGTEXT, "
          "messagedate DATETIME) CHARSET=utf8mb4 COLLATE=utf8mb4_bin"},
    // The server's default: accents and ß do not count.
    {"g", "(UID INT UNSIGNED, `from` TEXT, `to` TEXT, cc TEXT, subject TEXT, body LONGTEXT, "
          "messagedate DATETIME) CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"},
    // ß = ss, ignorable characters.
    {"u", "(UID INT UNSIGNED, `from` TEXT, `to` TEXT, cc TEXT, subject TEXT, body LONGTEXT, "
          "messagedate DATETIME) CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci"},
    // The columns are filled by position, whatever their names.
    {"o", "(UID INT UNSIGNED, subject TEXT, `from` TEXT, `to` TEXT, cc TEXT, body LONGTEXT, "
          "messagedate DATETIME) CHARSET=utf8mb4 COLLATE=utf8mb4_bin"},
    // A character set that stores what it cannot hold as '?'.
    {"l", "(UID INT UNSIGNED, `from` TEXT, `to` TEXT, cc TEXT, subject TEXT, body LONGTEXT, "
          "messagedate DATETIME) CHARSET=latin1 COLLATE=latin1_bin"},
};

struct Case
{
    const char* database;
    const char* where;
};

class ComparisonSoundness : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        ClearMailbox(kUser);
        for (size_t i = 0; i < std::size(kSubjects); ++i)
            SaveMessage(kUser, Message(static_cast<int>(i), kSubjects[i]));
        setenv("TZ", "UTC", 1);
        server = new MariaDbServer();
        server->WriteCredentials(kUser, PasswordOf(kUser));
        for (const auto& table : kTables)
        {
            const std::string db = table.database;
            server->Query("CREATE DATABASE " + db + "; CREATE TABLE " + db + ".Email " +
                          table.columns_and_options + " ENGINE=Vandrel; CREATE TABLE " + db +
                          ".copy ENGINE=Aria AS SELECT * FROM " + db + ".Email");
            EXPECT_EQ(server->Query("SELECT COUNT(*) FROM " + db + ".copy"),
                      (std::vector<SqlRow>{{std::to_string(std::size(kSubjects))}}))
                << db;
        }
        // The rows hold the subjects without the header's trailing blanks.
        std::vector<SqlRow> subjects;
        for (std::string subject : kSubjects)
            subjects.push_back({subject.erase(subject.find_last_not_of(' ') + 1)});
        EXPECT_EQ(server->Query("SELECT subject FROM d.copy ORDER BY UID"), subjects);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // Runs `statements`, whose last one reads TABLE, once on the mailbox table and once on its
    // copy, and fails when the rows differ.
    static void ExpectSameRows(const std::string& database, const std::string& statements)
    {
        const auto on = [&](const std::string& table) {
            std::string sql = statements;
            for (size_t at; (at = sql.find("TABLE")) != std::string::npos;)
                sql.replace(at, 5, database + "." + table);
            return server->Query(sql);
        };
        EXPECT_EQ(on("Email"), on("copy")) << database << ": " << statements;
    }

    static void CheckCases(const std::vector<Case>& cases)
    {
        for (const auto& c : cases)
            ExpectSameRows(c.database,
                           std::string("SELECT * FROM TABLE WHERE ") + c.where + " ORDER BY UID");
    }

    static MariaDbServer* server;
};

MariaDbServer* ComparisonSoundness::server = nullptr;

TEST_F(ComparisonSoundness, ComparisonsMadeInAnotherTypeThanTheKeys)
{
    CheckCases({
        {"d", "subject = 0"},
        {"d", "subject = 10"},
        {"d", "subject IN ('x', 0)"},
        {"d", "subject = 'x' OR subject = 0"},
        {"d", "subject = 'hello' AND `from` = 0"},
        {"d", "UID = '1e1'"},
        {"d", "UID = 1e1"},
        {"d", "UID = 10.0"},
        {"d", "UID = 10"},
        {"d", "UID = '10'"},
        {"d", "messagedate = 20150113100000"},
        {"d", "messagedate > 20150113"},
        {"d", "messagedate BETWEEN '2015-01-12' AND 20150114"},
        {"d", "messagedate < 1"},
    });
    for (const char* value : {"0", "'hello'", "10"})
        ExpectSameRows("d", std::string("PREPARE s FROM 'SELECT * FROM TABLE WHERE subject = ? "
                                        "ORDER BY UID'; SET @v = ") +
                                value + "; EXECUTE s USING @v");
}

TEST_F(ComparisonSoundness, BlanksAtTheEndOfATextThatDoNotCount)
{
    CheckCases({
        {"d", "subject = 'x '"},
        {"d", "subject = 'x'"},
        {"d", "subject = '   '"},
        {"d", "subject IN ('x  ', 'News ')"},
        {"d", "subject = 'x ' COLLATE utf8mb4_nopad_bin"},
        {"d", "subject = BINARY 'x '"},
        {"g", "subject = 'x '"},
    });
}

TEST_F(ComparisonSoundness, CollationsThatTheMailServerDoesNotShare)
{
    CheckCases({
        {"d", "subject = 'hello'"},
        {"d", "subject = 'Strase' COLLATE utf8mb4_general_ci"},
        {"d", "subject = 'Cafe' COLLATE utf8mb4_general_ci"},
        {"d", "subject = 'Resume' COLLATE utf8mb4_general_ci"},
        {"d", "subject = 'Strasse' COLLATE utf8mb4_unicode_ci"},
        {"d", "subject = 'Strasse' COLLATE utf8mb4_uca1400_as_ci"},
        {"d", "subject IN ('hello', 'News') AND subject IN ('HELLO', 'News')"},
        {"g", "subject = 'Strase'"},
        {"g", "subject = 'cafe'"},
        {"g", "subject = 'resume'"},
        {"g", "subject IN ('Resume', 'News')"},
        {"g", "subject = 'hello'"},
        {"g", "subject IN ('hello', 'News') AND subject IN ('HELLO', 'News')"},
        {"g", "subject = 'Strase' COLLATE utf8mb4_bin"},
        {"g", "subject = 'hello' OR subject = 'Strasse'"},
        {"u", "subject = 'Strasse'"},
        {"u", "subject = 'hello'"},
        {"l", "subject = '?"
              "?'"},
        {"l", "subject = 'abc?'"},
        {"l", "subject = 'x'"},
    });
}

TEST_F(ComparisonSoundness, ColumnsDeclaredInAnotherOrder)
{
    CheckCases({
        {"o", "subject = 's@example.org'"},
        {"o", "`from` = 'hello'"},
        {"o", "`from` IN ('hello', 'News')"},
        {"o", "UID = 3"},
        {"o", "messagedate > '2015-01-20'"},
    });
}

} // namespace
} // namespace vandrel::test
