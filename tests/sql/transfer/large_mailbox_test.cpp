// A search over 20,000 messages whose UIDs have ten digits (user17): every message that it
// matches comes back once, at its own position, also where one answer would outgrow a line.
#include "tests/storage/search/sent_searches.h"
#include "tests/support/generated_mailbox.h"
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vandrel::test {
namespace {

const char* const kUser = "user17";
constexpr int kCount = kLargeMailboxCount;
constexpr uint32_t kFirstUid = kTenDigitFirstUid;

class LargeMailbox : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        WriteGeneratedMailbox(kUser, kCount, kFirstUid);
        setenv("TZ", "UTC", 1);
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

MariaDbServer* LargeMailbox::server = nullptr;

TEST_F(LargeMailbox, EveryMatchingMessageArrivesOnceAtItsPosition)
{
    struct Case
    {
        const char* what;
        const char* where;
        SqlRow
            expected; // rows, distinct positions, sum of positions, rows whose subject is not their position's
    };
    const Case cases[] = {
        {"all of them", "`from` = 'generator@example.org'", {"20000", "20000", "199990000", "0"}},
        {"every other one, no two in a row",
         "`to` = 'odd@example.org'",
         {"10000", "10000", "100000000", "0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearRawlog(kUser);
        const auto rows = server->Query(
            std::string("SELECT COUNT(*), COUNT(DISTINCT UID), SUM(UID), "
                        "SUM(subject <> CONCAT('Generated ', UID)) FROM d.Email WHERE ") +
            c.where);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.expected);
        // The search went to the mail server, one command per 5,000 messages.
        std::vector<std::string> ranges;
        for (const auto& command : SentCommands(kUser))
            if (command.rfind("UID SEARCH UID ", 0) == 0)
                ranges.push_back(command.substr(15, command.find(' ', 15) - 15));
        EXPECT_EQ(ranges,
                  (std::vector<std::string>{"1:4290005000", "4290005001:4290010000",
                                            "4290010001:4290015000", "4290015001:4290020000"}));
    }
}

} // namespace
} // namespace vandrel::test
