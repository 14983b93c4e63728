// What a statement on the mailbox table says when the mailbox cannot be read: an error that
// names the cause, never fewer rows, never the password; and the server keeps serving.
#include "tests/sql/scan/mailbox_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vandrel::test {
namespace {

// Each test breaks one condition the scan depends on (credentials, mail server, column layout or
// certificate), runs SELECTs through a real server and checks the resulting error. ExpectFailure
// holds the shared checks, and ExpectWorking then shows that the same server process recovers once
// the cause is gone. The ScanFailureTest cases share one server, so SetUp rewrites the credentials
// before each of them; the certificate cases start a server of their own.
constexpr unsigned kForeignDataSourceError = 1429; // ER_CONNECT_TO_FOREIGN_DATA_SOURCE

// One statement of each pass: the whole folder, one message, a search.
const char* const kStatements[] = {
    "SELECT * FROM d.Email",
    "SELECT * FROM d.Email WHERE UID = 1",
    "SELECT * FROM d.Email WHERE subject = 'Weekly report'",
};

// `secret` must be the password currently in the credentials file: a test that writes another one
// has to pass it, or the leak check looks for a text that could not appear.
void ExpectFailure(MariaDbServer& server, const std::string& expected_text,
                   const std::string& secret = PasswordOf(kFixtureUser))
{
    for (const char* sql : kStatements)
    {
        SqlResult result = server.Run(sql);
        EXPECT_FALSE(result.ok) << sql;
        EXPECT_TRUE(result.rows.empty()) << sql;
        EXPECT_EQ(result.error_number, kForeignDataSourceError) << sql << ": " << result.error_text;
        EXPECT_NE(result.error_text.find(expected_text), std::string::npos)
            << sql << ": " << result.error_text;
        EXPECT_EQ(result.error_text.find(secret), std::string::npos) << result.error_text;
    }
    // Checked after all three failures, so a crash in any pass shows up here.
    EXPECT_TRUE(server.Alive());
}

class ScanFailureTest : public MailboxTableTest
{
protected:
    void SetUp() override { server->WriteCredentials(kFixtureUser, PasswordOf(kFixtureUser)); }

    void ExpectWorking()
    {
        EXPECT_EQ(server->Query("SELECT * FROM d.Email WHERE UID = 1"), RowsAt(*messages, {1}));
    }
};

TEST_F(ScanFailureTest, WrongPasswordIsAnErrorWithoutThePassword)
{
    server->WriteCredentials(kFixtureUser, "Wr0ngSecret");
    ExpectFailure(*server, "127.0.0.1", "Wr0ngSecret");
    server->WriteCredentials(kFixtureUser, PasswordOf(kFixtureUser));
    ExpectWorking();
}

TEST_F(ScanFailureTest, MissingOrUnsafeCredentialsFileIsAnError)
{
    server->RemoveCredentials();
    ExpectFailure(*server, "credentials.txt");
    server->WriteCredentials(kFixtureUser, PasswordOf(kFixtureUser));
    // The file was removed above, so it has to be written again before its mode can change; 0640
    // adds read access for the group, which is enough for the refusal.
    chmod((server->DataDir() + "/credentials.txt").c_str(), 0640);
    ExpectFailure(*server, "chmod 600");
    server->WriteCredentials(kFixtureUser, PasswordOf(kFixtureUser));
    ExpectWorking();
}

TEST_F(ScanFailureTest, SampleUserNameIsRefused)
{
    server->WriteCredentials("john.Exampleton", "pass");
    SqlResult result = server->Run("SELECT * FROM d.Email");
    EXPECT_EQ(result.error_number, kForeignDataSourceError);
    EXPECT_NE(result.error_text.find("sample"), std::string::npos) << result.error_text;
}

TEST_F(ScanFailureTest, StoppedMailServerIsAnErrorAndTheNextStatementWorksAgain)
{
    std::string dovecot = std::string(VANDREL_SOURCE_DIR) + "/scripts/dovecot.sh";
    RunCommandOrDie({dovecot, "stop", Env().Dir()});
    // The EXPECT checks inside do not end the test on a mismatch, so the mail server is still
    // started again for the tests that follow.
    ExpectFailure(*server, "127.0.0.1");
    RunCommandOrDie({dovecot, "start", Env().Dir()});
    ExpectWorking();
}

TEST_F(ScanFailureTest, MailboxTableWithoutItsSevenColumnsIsRefused)
{
    // Creating the two-column table succeeds; the refusal comes only when the SELECT reads it.
    server->Query(
        "CREATE DATABASE short; CREATE TABLE short.Email (UID INT, subject TEXT) ENGINE=Vandrel");
    SqlResult result = server->Run("SELECT * FROM short.Email");
    server->Query("DROP DATABASE short");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error_text.find("seven columns"), std::string::npos) << result.error_text;
}

struct CertificateCase
{
    const char* address;
    const char* what;
};

// The mail server address is a start-up argument, so every case needs a new server. The
// credentials are valid, which rules out a failed login as the cause.
TEST(ScanCertificates, ServerWhoseCertificateFailsTheCheckIsRefused)
{
    Env();
    const CertificateCase cases[] = {
        {"127.0.0.2", "expired"},
        {"127.0.0.3", "unrelated CA"},
        {"127.0.0.4", "other host name"},
        {"127.0.0.5", "forged chain"},
    };
    for (const auto& test : cases)
    {
        MariaDbOptions options;
        options.server_arguments = {std::string("--vandrel-mail-server=") + test.address};
        MariaDbServer server(options);
        server.Query(kCreateEmailTable);
        server.WriteCredentials(kFixtureUser, PasswordOf(kFixtureUser));
        ExpectFailure(server, test.address);
    }
}

} // namespace
} // namespace vandrel::test
