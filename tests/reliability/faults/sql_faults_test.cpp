// Faults under statements on the mailbox table in a real server: Dovecot's process killed or
// stopped in the middle of a whole-folder scan, Dovecot restarted between two statements, the
// credentials file removed or opened to the group between two statements, a mail server address
// where nothing listens, and peers that refuse the TLS handshake. Each statement gives a clear
// error or exactly the right rows, the next statement works, and mariadbd stays up.
#include "tests/reliability/common/dovecot_control.h"
#include "tests/reliability/common/faulty_peer.h"
#include "tests/reliability/common/numbered_mailbox.h"
#include "tests/reliability/common/server_health.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <sys/stat.h>

namespace vandrel::test {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kUser = "user11";
const int kMessages = 150;
const char* const kWholeFolder = "SELECT UID, subject, body FROM d.Email";

// The statements of the three ways a scan reads the mailbox, with the rows each must give.
struct Statement
{
    std::string sql;
    std::vector<SqlRow> rows;
};

std::vector<Statement> EachPass()
{
    std::vector<SqlRow> whole;
    for (int position = kMessages - 1; position >= 0; --position)
        whole.push_back({std::to_string(position), NumberedSubject(position)});
    return {
        {"SELECT UID, subject FROM d.Email", whole},
        {"SELECT UID, subject FROM d.Email WHERE UID = 7", {{"7", NumberedSubject(7)}}},
        {"SELECT UID, subject FROM d.Email WHERE subject = 'Numbered 42'",
         {{"42", NumberedSubject(42)}}},
    };
}

void ExpectEachPassFails(MariaDbServer& server, const std::string& expected_text)
{
    for (const auto& statement : EachPass())
    {
        SCOPED_TRACE(statement.sql);
        ExpectMailboxError(server.Run(statement.sql), expected_text, PasswordOf(kUser));
    }
}

void ExpectEachPassWorks(MariaDbServer& server)
{
    for (const auto& statement : EachPass())
        EXPECT_EQ(server.Query(statement.sql), statement.rows) << statement.sql;
}

class SqlFaults : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        FillNumberedMailbox(kUser, kMessages, 20000);
        server = new MariaDbServer();
        server->Query(kCreateEmailTable);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        server->WriteCredentials(kUser, PasswordOf(kUser));
        ASSERT_TRUE(WaitUntilNoSession(kUser));
    }

    void TearDown() override
    {
        server->WriteCredentials(kUser, PasswordOf(kUser));
        ExpectEachPassWorks(*server);
        ExpectHealthyServer(*server, PasswordOf(kUser));
    }

    // Starts the whole-folder statement on a connection of its own and returns once the scan
    // downloads bodies.
    static std::future<SqlResult> StartWholeFolderScan()
    {
        ClearRawlog(kUser);
        auto scan = std::async(std::launch::async,
                               [] { return server->NewClient()->Run(kWholeFolder); });
        EXPECT_TRUE(WaitForClientLine(kUser, "BODY[]"));
        return scan;
    }

    static MariaDbServer* server;
};

MariaDbServer* SqlFaults::server = nullptr;

TEST_F(SqlFaults, DovecotKilledDuringAWholeFolderScanIsAnError)
{
    auto scan = StartWholeFolderScan();
    const auto start = Clock::now();
    EXPECT_FALSE(SignalImapProcesses(kUser, SIGKILL).empty());
    const SqlResult result = scan.get();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    ExpectMailboxError(result, "127.0.0.1", PasswordOf(kUser));
}

TEST_F(SqlFaults, WholeDovecotKilledDuringAWholeFolderScanIsAnError)
{
    auto scan = StartWholeFolderScan();
    const auto start = Clock::now();
    KillDovecot();
    const SqlResult result = scan.get();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    ExpectMailboxError(result, "127.0.0.1", PasswordOf(kUser));
    ExpectEachPassFails(*server, "127.0.0.1");
    StartDovecot();
}

// The one statement that waits for the full time-out of a connection.
TEST_F(SqlFaults, DovecotStoppedDuringAWholeFolderScanTimesOutAfterThirtySeconds)
{
    auto scan = StartWholeFolderScan();
    const auto start = Clock::now();
    ContinueWhenDone resume(SignalImapProcesses(kUser, SIGSTOP));
    const SqlResult result = scan.get();
    const auto waited = Clock::now() - start;
    ExpectMailboxError(result, "Operation timed out.", PasswordOf(kUser));
    EXPECT_GE(waited, std::chrono::seconds(29));
    EXPECT_LT(waited, std::chrono::seconds(60));
}

TEST_F(SqlFaults, DovecotRestartedBetweenTwoStatements)
{
    ExpectEachPassWorks(*server);
    RestartDovecot();
    ExpectEachPassWorks(*server);
    StopDovecot();
    ExpectEachPassFails(*server, "127.0.0.1");
    StartDovecot();
}

TEST_F(SqlFaults, CredentialsFileRemovedOrOpenedToTheGroupBetweenTwoStatements)
{
    const std::string file = server->DataDir() + "/credentials.txt";
    const struct
    {
        const char* fault;
        std::function<void()> apply;
        const char* expected_text;
    } cases[] = {
        {"removed", [&] { server->RemoveCredentials(); }, "credentials.txt"},
        {"group-readable", [&] { chmod(file.c_str(), 0640); }, "chmod 600"},
        {"readable by others", [&] { chmod(file.c_str(), 0604); }, "chmod 600"},
        {"group-writable", [&] { chmod(file.c_str(), 0620); }, "chmod 600"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.fault);
        ExpectEachPassWorks(*server);
        test.apply();
        ExpectEachPassFails(*server, test.expected_text);
        server->WriteCredentials(kUser, PasswordOf(kUser));
    }
}

// A server of the engine whose mail server is `address`, logged in as kUser.
std::unique_ptr<MariaDbServer> ServerForMailServer(const std::string& address)
{
    MariaDbOptions options;
    options.server_arguments = {"--vandrel-mail-server=" + address};
    auto other = std::make_unique<MariaDbServer>(options);
    other->Query(kCreateEmailTable);
    other->WriteCredentials(kUser, PasswordOf(kUser));
    return other;
}

TEST_F(SqlFaults, MailServerAddressWhereNothingListensIsAnError)
{
    auto other = ServerForMailServer("127.0.0.11");
    const auto start = Clock::now();
    ExpectEachPassFails(*other, "127.0.0.11");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    ExpectHealthyServer(*other, PasswordOf(kUser));
}

TEST_F(SqlFaults, PeerThatRefusesTheTlsHandshakeIsAnError)
{
    using Ending = PeerScript::Ending;
    const struct
    {
        const char* address;
        PeerScript script;
    } peers[] = {
        {"127.0.0.7", {"", nullptr, Ending::close}},
        {"127.0.0.8", {"", nullptr, Ending::reset}},
        {"127.0.0.9", {"* OK plain text where TLS belongs\r\n", nullptr, Ending::stay_silent}},
    };
    for (const auto& test : peers)
    {
        SCOPED_TRACE(test.address);
        FaultyPeer peer(test.script, test.address, 993);
        auto other = ServerForMailServer(test.address);
        const auto start = Clock::now();
        ExpectEachPassFails(*other, test.address);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        EXPECT_GE(peer.Connections(), 3);
        ExpectHealthyServer(*other, PasswordOf(kUser));
    }
}

} // namespace
} // namespace vandrel::test
