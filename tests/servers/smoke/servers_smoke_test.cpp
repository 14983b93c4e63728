// The test servers themselves, so that a failure further up is never the set-up's.
#include "tests/support/imap_account.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vandrel::test {
namespace {

TEST(TestServers, DovecotAnswersAnImapsSearchWithTheTestCertificate)
{
    // The exact answer checked below needs an empty mailbox: SEARCH returns sequence numbers, so
    // one older message would turn the expected 1 into a 2.
    ClearMailbox("user1");
    SaveMessage("user1", "Subject: smoke one\r\n\r\nfirst\r\n");
    SaveMessage("user1", "Subject: other\r\n\r\nsecond\r\n");
    // The option -X replaces curl's own IMAP command, and --cacert makes the transfer fail unless
    // the server's certificate verifies against the test CA.
    CommandResult result =
        RunCommand({"curl", "-sS", "--cacert", Env().CaFile(), "imaps://127.0.0.1/INBOX", "-u",
                    "user1:pass1", "-X", "SEARCH SUBJECT \"smoke\""});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, "* SEARCH 1\r\n");
}

TEST(TestServers, DovecotRefusesTheCertificatesMadeToBeRefused)
{
    // The CA file and login are those of the search above, so a refusal here doesn't come from a
    // different CA or user.
    for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
    {
        CommandResult result = RunCommand({"curl", "-sS", "--cacert", Env().CaFile(),
                                           std::string("imaps://") + address + "/INBOX", "-u",
                                           "user1:pass1", "-X", "NOOP"});
        EXPECT_NE(result.exit_code, 0) << address;
    }
}

TEST(TestServers, CyrusTakesAppendedMessagesAndSearchesThemWithTheTestCertificate)
{
    ImapAccount account(kCyrusHost, "user3", "pass3");
    account.ClearInbox();
    account.Append("Subject: smoke one\r\n\r\nfirst\r\n");
    account.Append("Subject: other\r\n\r\nsecond\r\n");
    EXPECT_EQ(account.Command("SEARCH SUBJECT \"smoke\""), "* SEARCH 1\r\n");
    // A SEARCH reply without numbers means no match, so the next check shows that both messages
    // are gone.
    account.ClearInbox();
    EXPECT_EQ(account.Command("SEARCH ALL"), "* SEARCH\r\n");
}

TEST(TestServers, PostfixDeliversIntoDovecot)
{
    ClearMailbox("user2");
    CommandResult result = RunCommand(
        {"curl", "-sS", "smtp://127.0.0.1:25", "--mail-from", "smoke@localhost", "--mail-rcpt",
         "user2@localhost", "-T", "-"},
        "From: smoke@localhost\r\nTo: user2@localhost\r\nSubject: delivered\r\n\r\nbody\r\n");
    // Without an accepted message the loop below would poll its full time for nothing.
    ASSERT_EQ(result.exit_code, 0);
    // SMTP acceptance comes before delivery, so the mailbox is polled up to 100 times, 100 ms
    // apart: about 10 seconds.
    for (int attempt = 0; attempt < 100 && MailboxMessageCount("user2") == 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(MailboxMessageCount("user2"), 1);
}

} // namespace
} // namespace vandrel::test
