// Hostile messages served by Dovecot and read through the engine in a real server: each gives
// its row or a clear error, mariadbd stays up with a clean log, and a whole-folder scan over
// all of them ends in rows or a clear error too.
#include "tests/reliability/common/server_health.h"
#include "tests/reliability/hostile/hostile_messages.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vandrel::test {
namespace {

const char* const kUser = "user12";

// Both tests share one mailbox and one server, made once for the suite. They take a message's
// index in `messages` as its UID, so the mailbox has to hold exactly these messages in this order.
class HostileMessagesThroughTheEngine : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        messages = new std::vector<HostileMessage>(HostileMessages());
        StoreHostileMessages(kUser, *messages);
        server = new MariaDbServer();
        server->Query(kCreateEmailTable);
        server->WriteCredentials(kUser, PasswordOf(kUser));
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete messages;
    }

    static std::vector<HostileMessage>* messages;
    static MariaDbServer* server;
};

std::vector<HostileMessage>* HostileMessagesThroughTheEngine::messages = nullptr;
MariaDbServer* HostileMessagesThroughTheEngine::server = nullptr;

TEST_F(HostileMessagesThroughTheEngine, EachGivesItsRowOrAClearError)
{
    for (size_t position = 0; position < messages->size(); ++position)
    {
        const HostileMessage& hostile = (*messages)[position];
        SCOPED_TRACE(hostile.name);
        // LENGTH(subject) and messagedate serve the printed line; the checks below use the first
        // three columns.
        const SqlResult result = server->Run("SELECT UID, subject, body, LENGTH(subject), messagedate FROM d.Email WHERE UID = " +
                                            std::to_string(position));
        // Checked before the result is judged, because a server that went down also makes the
        // statement fail, and that must not pass for a refusal.
        ASSERT_TRUE(server->Alive());
        std::printf("%-45s %s\n", hostile.name.c_str(),
                    result.ok && result.rows.size() == 1
                        ? ("row, subject of " + result.rows[0][3].value_or("-") + " bytes, date " +
                           result.rows[0][4].value_or("NULL")).c_str()
                        : ("error: " + result.error_text.substr(0, 150)).c_str());
        if (!result.ok)
        {
            // A refusal counts as a pass for messages marked `may_be_refused`, and its text must
            // still satisfy ExpectMailboxError. There is no row to compare then.
            EXPECT_TRUE(hostile.may_be_refused) << result.error_text;
            ExpectMailboxError(result, "", PasswordOf(kUser));
            continue;
        }
        ASSERT_EQ(result.rows.size(), 1u);
        const SqlRow& row = result.rows[0];
        EXPECT_EQ(row[0], std::to_string(position));
        // An empty `subject` or `body_holds` means that nothing is expected of that column.
        if (!hostile.subject.empty())
        {
            // Compares no more than the first 100 bytes, and a NULL subject counts as an empty
            // one.
            EXPECT_EQ(row[1].value_or("").substr(0, 100), hostile.subject.substr(0, 100));
        }
        if (!hostile.body_holds.empty())
        {
            EXPECT_NE(row[2].value_or("").find(hostile.body_holds), std::string::npos);
        }
    }
    const SqlResult whole = server->Run("SELECT UID FROM d.Email");
    // A scan that succeeds must give a row for every message; a shorter result fails, since
    // skipped messages would otherwise go unnoticed.
    if (whole.ok)
    {
        EXPECT_EQ(whole.rows.size(), messages->size());
    }
    else
    {
        ExpectMailboxError(whole, "", PasswordOf(kUser));
    }
    ExpectHealthyServer(*server, PasswordOf(kUser));
}

// The deepest nesting the library parses still fits the stack that the server leaves a
// statement inside stored procedures nested as deep as it allows them.
TEST_F(HostileMessagesThroughTheEngine, DeepestReadableNestingFitsInsideTheDeepestProcedureCall)
{
    size_t position = 0;
    // at() throws when no message has this name, so the search ends in a failed test instead of
    // running past the vector.
    while (messages->at(position).name != "nested 31 levels deep")
        ++position;
    // Calling with n = 2 enters the procedure for 2, 1 and 0, and the last call reads the message.
    // The parser thus runs on whatever stack n + 1 open calls have left.
    server->Query("CREATE PROCEDURE d.nested_calls(n INT) BEGIN IF n > 0 THEN CALL d.nested_calls(n - 1); "
                  "ELSE SELECT body FROM d.Email WHERE UID = " + std::to_string(position) + "; END IF; END");
    // The server's default of 0 forbids recursion, and 255 is the highest value it takes.
    server->Query("SET max_sp_recursion_depth = 255");
    int deepest = -1;
    for (int depth = 0; depth < 255; ++depth)
    {
        const SqlResult result = server->Run("CALL d.nested_calls(" + std::to_string(depth) + ")");
        ASSERT_TRUE(server->Alive()) << "at " << depth << " nested calls";
        if (!result.ok)
        {
            // The one acceptable failure is the server's own stack check, which ends the climb;
            // other errors fail the test.
            EXPECT_NE(result.error_text.find("Thread stack overrun"), std::string::npos) << result.error_text;
            break;
        }
        ASSERT_EQ(result.rows, std::vector<SqlRow>{{"innermost text\r\n"}});
        deepest = depth;
    }
    // Keeps the test from passing when the stack runs out at once: an error at depth 0 would leave
    // `deepest` at -1.
    EXPECT_GT(deepest, 10);
    ExpectHealthyServer(*server, PasswordOf(kUser));
}

} // namespace
} // namespace vandrel::test
