// Faults under the engine's IMAP SEARCH transfers: a server that stops answering during the
// TLS handshake or in the middle of the search. The transfer fails with the engine's error once
// its limit for the connection or for an answer has passed, instead of holding the statement.
#include "storage/mailbox/engine_error.h"
#include "storage/search/imap_transfer.h"
#include "tests/reliability/common/dovecot_control.h"
#include "tests/reliability/common/faulty_peer.h"
#include "tests/reliability/common/stalling_relay.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace vandrel::test {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kUser = "user11";
// Both limits of a transfer, shortened from 30 s and 120 s.
const long kLimit = 2;

Credentials LoginOf(const std::string& user)
{
    Credentials login;
    login.user = user;
    login.password = PasswordOf(user);
    return login;
}

MailboxAccess AccessThrough(unsigned short port)
{
    MailboxAccess access;
    access.host = "127.0.0.1:" + std::to_string(port);
    access.ca_file = Env().CaFile();
    access.connect_limit_seconds = kLimit;
    access.answer_limit_seconds = kLimit;
    return access;
}

// The search through a relay to Dovecot's IMAPS port that stalls once `stall_when` holds.
struct StallCase
{
    const char* when;
    std::function<bool()> stall_when;
};

TEST(SearchFaults, TransferThatStallsFailsAfterItsLimit)
{
    Env();
    const StallCase cases[] = {
        {"in the TLS handshake", [] { return true; }},
        {"after the folder is selected", [] { return WaitForClientLine(kUser, "SELECT INBOX"); }},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.when);
        ClearRawlog(kUser);
        StallingRelay relay("127.0.0.1", 993, std::chrono::milliseconds(30));
        const MailboxAccess access = AccessThrough(relay.Port());
        auto search = std::async(std::launch::async, [&] {
            const Credentials login = LoginOf(kUser);
            return ImapTransfer(access, login, 0).run("SEARCH ALL");
        });
        ASSERT_TRUE(test.stall_when());
        relay.Stall();
        const auto start = Clock::now();
        EXPECT_THROW(search.get(), EngineError);
        const auto waited = Clock::now() - start;
        EXPECT_GE(waited, std::chrono::seconds(kLimit - 1));
        EXPECT_LT(waited, std::chrono::seconds(kLimit + 8));
    }
}

TEST(SearchFaults, PeerThatNeverAnswersTheHandshakeFailsAfterTheConnectLimit)
{
    Env();
    FaultyPeer silent({"", nullptr, PeerScript::Ending::stay_silent});
    const auto start = Clock::now();
    const Credentials login = LoginOf(kUser);
    EXPECT_THROW(ImapTransfer(AccessThrough(silent.Port()), login, 0).run("SEARCH ALL"),
                 EngineError);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(kLimit + 8));
}

} // namespace
} // namespace vandrel::test
