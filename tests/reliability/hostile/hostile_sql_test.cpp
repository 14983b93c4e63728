// Hostile messages served by Dovecot and read through the engine in a real server: each gives
// its row, with a warning naming it where it could not be read whole, mariadbd stays up with a
// clean log, and a whole-folder scan over all of them gives every row.
#include "tests/reliability/common/server_health.h"
#include "tests/reliability/hostile/hostile_messages.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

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

// The messages of `hostile` that the last statement's warnings name, with each one's text.
std::map<std::string, std::vector<std::string>> WarningsByUid(MariaDbServer& server)
{
    std::map<std::string, std::vector<std::string>> warnings;
    for (const SqlRow& warning : server.Query("SHOW WARNINGS"))
    {
        const std::string text = warning[2].value_or("");
        const std::string marker = "The message with UID ";
        EXPECT_EQ(text.rfind(marker, 0), 0u) << text;
        warnings[text.substr(marker.size(), text.find(' ', marker.size()) - marker.size())]
            .push_back(text);
    }
    return warnings;
}

void ExpectWarningOf(const HostileMessage& hostile, size_t position,
                     const std::map<std::string, std::vector<std::string>>& warnings)
{
    const auto found = warnings.find(std::to_string(position));
    if (hostile.warning_holds.empty())
    {
        if (!hostile.may_be_refused)
            return;
        EXPECT_NE(found, warnings.end()) << "no warning";
        return;
    }
    ASSERT_NE(found, warnings.end()) << "no warning";
    ASSERT_EQ(found->second.size(), 1u);
    const std::string& warning = found->second[0];
    const size_t at = warning.find(hostile.warning_holds);
    EXPECT_NE(at, std::string::npos) << warning;
    // Each problem once, however many words show it.
    EXPECT_EQ(warning.find(hostile.warning_holds, at + 1), std::string::npos) << warning;
}

// One message that cannot be read whole gives its row with what can be read and one warning
// naming it; it never makes a statement fail, and the other rows stay as they are.
TEST_F(HostileMessagesThroughTheEngine, EachGivesItsRowAndAWarningWhenNotReadWhole)
{
    const std::string columns =
        "SELECT UID, subject, body, LENGTH(subject), messagedate FROM d.Email";
    std::vector<SqlRow> alone;
    for (size_t position = 0; position < messages->size(); ++position)
    {
        const HostileMessage& hostile = (*messages)[position];
        SCOPED_TRACE(hostile.name);
        const SqlResult result = server->Run(columns + " WHERE UID = " + std::to_string(position));
        ASSERT_TRUE(server->Alive());
        ASSERT_TRUE(result.ok) << result.error_text;
        ASSERT_EQ(result.rows.size(), 1u);
        const SqlRow& row = result.rows[0];
        alone.push_back(row);
        std::printf("%-45s row, subject of %s bytes, date %s\n", hostile.name.c_str(),
                    row[3].value_or("-").c_str(), row[4].value_or("NULL").c_str());
        EXPECT_EQ(row[0], std::to_string(position));
        if (!hostile.subject.empty())
        {
            EXPECT_EQ(row[1].value_or("").substr(0, 100), hostile.subject.substr(0, 100));
        }
        if (!hostile.body_holds.empty())
        {
            EXPECT_NE(row[2].value_or("").find(hostile.body_holds), std::string::npos);
        }
        ExpectWarningOf(hostile, position, WarningsByUid(*server));
    }
    // Read together, every message gives the row it gives alone.
    const SqlResult whole = server->Run(columns + " WHERE subject LIKE '%' ORDER BY UID");
    ASSERT_TRUE(whole.ok) << whole.error_text;
    EXPECT_EQ(whole.rows, alone);
    const auto warnings = WarningsByUid(*server);
    for (const auto& [uid, texts] : warnings)
        for (const auto& text : texts)
            std::printf("warning: %s\n", text.substr(0, 200).c_str());
    for (size_t position = 0; position < messages->size(); ++position)
    {
        SCOPED_TRACE((*messages)[position].name);
        ExpectWarningOf((*messages)[position], position, warnings);
    }
    // Found by a search (every message has the same sender), they read as they do in the whole
    // folder: the server then keeps the rows of that sender.
    const SqlResult searched =
        server->Run(columns + " WHERE `from` = 'hostile@example.org' ORDER BY UID");
    ASSERT_TRUE(searched.ok) << searched.error_text;
    EXPECT_EQ(searched.rows,
              server->Query(columns +
                            " WHERE CONCAT(`from`) = 'hostile@example.org' ORDER BY UID"));
    ExpectHealthyServer(*server, PasswordOf(kUser));
}

// The deepest nesting the library parses still fits the stack that the server leaves a
// statement inside stored procedures nested as deep as it allows them.
TEST_F(HostileMessagesThroughTheEngine, DeepestReadableNestingFitsInsideTheDeepestProcedureCall)
{
    size_t position = 0;
    while (messages->at(position).name != "nested 31 levels deep")
        ++position;
    server->Query(
        "CREATE PROCEDURE d.nested_calls(n INT) BEGIN IF n > 0 THEN CALL d.nested_calls(n - 1); "
        "ELSE SELECT body FROM d.Email WHERE UID = " +
        std::to_string(position) + "; END IF; END");
    server->Query("SET max_sp_recursion_depth = 255");
    int deepest = -1;
    for (int depth = 0; depth < 255; ++depth)
    {
        const SqlResult result = server->Run("CALL d.nested_calls(" + std::to_string(depth) + ")");
        ASSERT_TRUE(server->Alive()) << "at " << depth << " nested calls";
        if (!result.ok)
        {
            EXPECT_NE(result.error_text.find("Thread stack overrun"), std::string::npos)
                << result.error_text;
            break;
        }
        ASSERT_EQ(result.rows, std::vector<SqlRow>{{"innermost text\r\n"}});
        deepest = depth;
    }
    EXPECT_GT(deepest, 10);
    ExpectHealthyServer(*server, PasswordOf(kUser));
}

} // namespace
} // namespace vandrel::test
