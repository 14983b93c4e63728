// WHERE values that try to break out of the IMAP command they travel in: quotes, backslashes,
// line ends, NUL, non-ASCII text and texts longer than a command line. Each gives the right
// rows, and what Dovecot's rawlog shows the engine sent holds no key or command of the value's.
#include "tests/storage/search/sent_searches.h"
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <set>

namespace vandrel::test {
namespace {

constexpr const char* kUser = "user10";

const std::vector<std::string> kSubjects = {
    "say \"hi\"", "back\\slash", "Grüße", std::string(2000, 'b'), "plain",
};

std::string MessageWithSubject(const std::string& subject)
{
    return "From: hostile@example.org\r\nTo: user10@localhost\r\nSubject: " + subject +
           "\r\nDate: Mon, 05 Jan 2015 09:30:00 +0000\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "\r\nbody\r\n";
}

// The texts of every SEARCH the clients sent; fails the test at any word that is not one of
// the engine's own keys with its one argument, or at a command the engine never sends.
std::vector<std::string> SearchedTexts()
{
    static const std::set<std::string> kTextKeys = {"FROM", "TO", "CC", "SUBJECT", "BODY"};
    static const std::set<std::string> kDateKeys = {"SENTSINCE", "SENTBEFORE"};
    EXPECT_EQ(ForeignCommands(kUser), std::vector<std::string>{});
    std::vector<std::string> texts;
    for (const std::string& command : SentCommands(kUser))
    {
        const std::vector<std::string> words = ImapWords(command);
        // The engine searches as UID SEARCH UID first:last, then the keys.
        if (words.size() < 4 || words[0] != "UID" || words[1] != "SEARCH" || words[2] != "UID")
            continue;
        for (size_t i = 4; i < words.size(); i += 2)
        {
            const bool text_key = kTextKeys.count(words[i]) != 0;
            EXPECT_TRUE(text_key || kDateKeys.count(words[i])) << "unexpected key in: " << command;
            EXPECT_LT(i + 1, words.size()) << command;
            if (i + 1 >= words.size())
                break;
            EXPECT_EQ(words[i + 1][0] == '"', text_key) << command;
            if (text_key)
                texts.push_back(words[i + 1].substr(1));
        }
    }
    return texts;
}

struct ValueCase
{
    const char* name;
    std::string value_sql;         // an SQL expression
    std::vector<std::string> uids; // the rows it must give
    bool searched;                 // whether the text travels in a SEARCH
    std::string text;              // the text as the value holds it
};

TEST(HostileValues, NoValueAddsAKeyOrCommandAndTheRowsStayRight)
{
    Env();
    ClearMailbox(kUser);
    for (const auto& subject : kSubjects)
        SaveMessage(kUser, MessageWithSubject(subject));
    MariaDbServer server;
    server.Query(kCreateEmailTable);
    server.WriteCredentials(kUser, PasswordOf(kUser));

    const ValueCase cases[] = {
        {"double quotes", "'say \"hi\"'", {"0"}, true, "say \"hi\""},
        {"backslash", "'back\\\\slash'", {"1"}, true, "back\\slash"},
        {"a quote that tries to close the string", "'x\" ALL \"'", {}, true, "x\" ALL \""},
        {"a trailing backslash", "'x\\\\'", {}, true, "x\\"},
        {"non-ASCII text", "'Grüße'", {"2"}, false, ""},
        {"a long text", "REPEAT('b', 2000)", {"3"}, false, ""},
        {"a 100 KB text", "REPEAT('a', 100000)", {}, false, ""},
        {"a command after a line end",
         "CONCAT('x', CHAR(13), CHAR(10), 'A9 DELETE INBOX')",
         {},
         false,
         ""},
        {"a line feed alone", "CONCAT('pla', CHAR(10), 'in')", {}, false, ""},
        {"NUL", "CONCAT('pla', CHAR(0), 'in')", {}, false, ""},
        {"plain", "'plain'", {"4"}, true, "plain"},
    };
    for (const auto& test : cases)
    {
        ClearRawlog(kUser);
        auto rows = server.Query("SELECT UID FROM d.Email WHERE subject = " + test.value_sql + "");
        std::vector<SqlRow> expected;
        for (const auto& uid : test.uids)
            expected.push_back({uid});
        EXPECT_EQ(rows, expected) << test.name;
        std::vector<std::string> texts = SearchedTexts();
        EXPECT_EQ(texts,
                  test.searched ? std::vector<std::string>{test.text} : std::vector<std::string>{})
            << test.name;
        for (const auto& line : RawlogClientLines(kUser))
            EXPECT_EQ(line.find("DELETE"), std::string::npos) << test.name << ": " << line;
    }
    EXPECT_EQ(MailboxMessageCount(kUser), static_cast<int>(kSubjects.size()));
}

} // namespace
} // namespace vandrel::test
