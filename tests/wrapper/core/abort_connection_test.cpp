#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>
#include <vmime/net/folder.hpp>
#include <vmime/net/message.hpp>
#include <vmime/utility/outputStream.hpp>

#include "tests/support/test_environment.h"
#include "tests/wrapper/core/core_connection.h"
#include "tests/wrapper/core/loopback_listener.h"
#include "wrapper/abort_switch.h"
#include "wrapper/net/connection_services.h"
#include "wrapper/net/trace_progress.h"

namespace {

using namespace vandrel::test;
using namespace vmime::wrapper;

// Counts what a download delivers.
class CountingStream : public vmime::utility::outputStream
{
public:
    std::atomic<size_t> bytes{0};
    void flush() override {}

protected:
    void writeImpl(const vmime::byte_t* const, const size_t count) override { bytes += count; }
};

std::string LargeMessage(size_t bodyBytes)
{
    std::string message = "From: sender@localhost\r\nTo: user3@localhost\r\nSubject: large\r\n\r\n";
    const std::string line(76, 'x');
    while (message.size() < bodyBytes)
        message += line + "\r\n";
    return message;
}

vmime::shared_ptr<vmime::net::folder> OpenInbox(vmime::net::store& store)
{
    const auto inbox = store.getFolder(vmime::net::folder::path("INBOX"));
    inbox->open(vmime::net::folder::MODE_READ_ONLY);
    return inbox;
}

// Sets the abort switch from another thread once `ready` says so (or after 30 seconds).
class Aborter
{
public:
    template <typename Ready>
    explicit Aborter(Ready ready)
        : m_thread([ready] {
              const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
              while (!ready() && std::chrono::steady_clock::now() < deadline)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              AbortOperations();
          })
    {
    }
    ~Aborter() { m_thread.join(); }

private:
    std::thread m_thread;
};

class AbortConnectionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        RequireTestCaCompiledIn();
        ClearMailbox(kCoreUser);
        SaveMessage(kCoreUser, LargeMessage(kMessageBytes));
    }
    void TearDown() override { SetAbortFlag(false); }

    // A new connection works again: its connect clears the switch.
    static void ExpectNextConnectWorks()
    {
        ASSERT_TRUE(IsAbortRequested());
        const auto store = NewCoreStore("imaps", "127.0.0.1", false);
        ASSERT_NO_THROW(ConnectService(*store));
        EXPECT_FALSE(IsAbortRequested());
        EXPECT_EQ(OpenInbox(*store)->getMessageCount(), 1u);
        store->disconnect();
    }

    static constexpr size_t kMessageBytes = 24 * 1024 * 1024;
};

TEST_F(AbortConnectionTest, AbortStopsARunningDownload)
{
    for (bool withProgress : {true, false})
    {
        const auto store = NewCoreStore("imaps", "127.0.0.1", false);
        ConnectService(*store);
        const auto inbox = OpenInbox(*store);
        const auto message = inbox->getMessage(1);
        CountingStream received;
        TraceProgress progress(1000, "IMAP");
        {
            Aborter aborter([&] { return received.bytes > 1024 * 1024; });
            EXPECT_THROW(message->extract(received, withProgress ? &progress : nullptr),
                         vmime::exceptions::operation_cancelled)
                << (withProgress ? "with" : "without") << " a progress listener";
        }
        EXPECT_LT(received.bytes.load(), kMessageBytes);
        ExpectNextConnectWorks();
        SetAbortFlag(false);
    }
}

TEST_F(AbortConnectionTest, AbortStopsATlsHandshake)
{
    LoopbackListener silentServer; // accepts, then never answers the client hello
    const auto store = NewCoreStore("imaps", "127.0.0.1", false, silentServer.Port());
    const auto started = std::chrono::steady_clock::now();
    {
        Aborter aborter([&] {
            return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(300);
        });
        // Without the abort the handshake would end in a time-out after 30 seconds.
        EXPECT_THROW(ConnectService(*store), vmime::exceptions::operation_cancelled);
    }
    ExpectNextConnectWorks();
}

} // namespace
