// WHERE values that try to break out of the IMAP command they travel in: quotes, backslashes,
// line ends, NUL, non-ASCII text and texts longer than a command line. Each gives the right
// rows, and what Dovecot's rawlog shows the engine sent holds no key or command of the value's.
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cctype>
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

// The words of an IMAP command line: atoms, and quoted strings with their escapes undone
// (marked by a leading '"' so that a quoted word never reads as a key).
std::vector<std::string> ImapWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ')
        {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"')
        {
            word = "\"";
            for (++i; i < line.size() && line[i] != '"'; ++i)
                word += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
            ++i;
        }
        else
            while (i < line.size() && line[i] != ' ')
                word += line[i++];
        words.push_back(word);
    }
    return words;
}

// Every line a client of the user sent, without Dovecot's time stamp.
std::vector<std::string> SentLines()
{
    std::vector<std::string> lines;
    for (std::string line : RawlogClientLines(kUser))
    {
        size_t blank = line.find(' ');
        if (blank != std::string::npos && blank > 0 && std::isdigit(static_cast<unsigned char>(line[0])))
            line = line.substr(blank + 1);
        lines.push_back(line);
    }
    return lines;
}

// The texts of every SEARCH the clients sent; fails the test at any word that is not one of
// the engine's own keys with its one argument, or at a command the engine never sends.
std::vector<std::string> SearchedTexts()
{
    static const std::set<std::string> kCommands = {"CAPABILITY", "AUTHENTICATE", "LOGIN", "LIST",
                                                    "SELECT", "EXAMINE", "FETCH", "UID", "SEARCH",
                                                    "CLOSE", "LOGOUT", "ENABLE", "ID", "NOOP"};
    static const std::set<std::string> kTextKeys = {"FROM", "TO", "CC", "SUBJECT", "BODY"};
    static const std::set<std::string> kDateKeys = {"SENTSINCE", "SENTBEFORE"};
    std::vector<std::string> texts;
    for (const std::string& line : SentLines())
    {
        std::vector<std::string> words = ImapWords(line);
        if (words.size() == 1)
            continue;  // a SASL response
        EXPECT_GE(words.size(), 2u) << line;
        if (words.size() < 2)
            continue;
        EXPECT_TRUE(kCommands.count(words[1])) << "unexpected command: " << line;
        // The engine searches as UID SEARCH UID first:last, then the keys.
        if (words.size() < 4 || words[1] != "UID" || words[2] != "SEARCH" || words[3] != "UID")
            continue;
        for (size_t i = 5; i < words.size(); i += 2)
        {
            const bool text_key = kTextKeys.count(words[i]) != 0;
            EXPECT_TRUE(text_key || kDateKeys.count(words[i])) << "unexpected key in: " << line;
            EXPECT_LT(i + 1, words.size()) << line;
            if (i + 1 >= words.size())
                break;
            EXPECT_EQ(words[i + 1][0] == '"', text_key) << line;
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
    std::vector<std::string> uids;  // the rows it must give
    bool searched;                  // whether the text travels in a SEARCH
    std::string text;               // the text as the value holds it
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
        {"a command after a line end", "CONCAT('x', CHAR(13), CHAR(10), 'A9 DELETE INBOX')", {}, false, ""},
        {"a line feed alone", "CONCAT('pla', CHAR(10), 'in')", {}, false, ""},
        {"NUL", "CONCAT('pla', CHAR(0), 'in')", {}, false, ""},
        {"plain", "'plain'", {"4"}, true, "plain"},
    };
    for (const auto& test : cases)
    {
        ClearRawlog(kUser);
        auto rows = server.Query("SELECT UID FROM d.Email WHERE subject = " + test.value_sql +
                                 "");
        std::vector<SqlRow> expected;
        for (const auto& uid : test.uids)
            expected.push_back({uid});
        EXPECT_EQ(rows, expected) << test.name;
        std::vector<std::string> texts = SearchedTexts();
        EXPECT_EQ(texts, test.searched ? std::vector<std::string>{test.text} : std::vector<std::string>{})
            << test.name;
        for (const auto& line : SentLines())
            EXPECT_EQ(line.find("DELETE"), std::string::npos) << test.name << ": " << line;
    }
    EXPECT_EQ(MailboxMessageCount(kUser), static_cast<int>(kSubjects.size()));
}

} // namespace
} // namespace vandrel::test
