#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>

#include "tests/wrapper/core/loopback_listener.h"
#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/abort_switch.h"
#include "wrapper/net/guarded_socket_factory.h"
#include "wrapper/net/timeout_factory.h"
#include "wrapper/tls/tls_library_version.h"

namespace {

using namespace vmime::wrapper;
using namespace vandrel::test;

class GuardedSocketTest : public ::testing::Test
{
protected:
    void SetUp() override { SetAbortFlag(false); }
    void TearDown() override { SetAbortFlag(false); }

    vmime::shared_ptr<vmime::net::socket> NewSocket(const char* channel = "IMAP",
                                                    bool tlsFromStart = false)
    {
        return GuardedSocketFactory(channel, tlsFromStart).create(TimeoutFactory().create());
    }

    // Sets the abort switch from another thread after a short while.
    std::thread AbortSoon()
    {
        return std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            AbortOperations();
        });
    }
};

TEST_F(GuardedSocketTest, ConnectingLineShowsAddressPortAndEncryption)
{
    LoopbackListener listener;
    const std::string port = std::to_string(listener.Port());
    struct LineCase
    {
        const char* channel;
        bool tlsFromStart;
        std::string line;
    };
    const LineCase cases[] = {
        {"POP3", false, "POP3 Connecting to '127.0.0.1' on port " + port + ". (not encrypted)"},
        {"SMTP", true,
         "SMTP Connecting to '127.0.0.1' on port " + port + " using SSL encryption. (" +
             TlsLibraryVersion() + ")"},
    };
    for (const LineCase& lineCase : cases)
    {
        TraceCapture capture;
        NewSocket(lineCase.channel, lineCase.tlsFromStart)->connect("127.0.0.1", listener.Port());
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{lineCase.line});
    }
}

TEST_F(GuardedSocketTest, SocketsHaveNagleOff)
{
    LoopbackListener listener;
    const auto socket = NewSocket();
    socket->connect("127.0.0.1", listener.Port());
    const std::vector<int> clients = ClientSocketsTo(listener.Port());
    ASSERT_EQ(clients.size(), 1u);
    int noDelay = 0;
    socklen_t length = sizeof(noDelay);
    ASSERT_EQ(::getsockopt(clients[0], IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0);
}

TEST_F(GuardedSocketTest, AbortEndsALongWaitForData)
{
    LoopbackListener silent;
    const auto socket = NewSocket();
    socket->connect("127.0.0.1", silent.Port());
    std::thread aborter = AbortSoon();
    // Without the abort this wait would end after 30 seconds, and without an exception.
    EXPECT_THROW(socket->waitForRead(30000), vmime::exceptions::operation_cancelled);
    aborter.join();
}

TEST_F(GuardedSocketTest, WhileAbortedSendsAndConnectsAreCancelled)
{
    LoopbackListener listener;
    const auto socket = NewSocket();
    socket->connect("127.0.0.1", listener.Port());
    AbortOperations();
    EXPECT_THROW(socket->send("a001 NOOP\r\n"), vmime::exceptions::operation_cancelled);
    EXPECT_THROW(socket->waitForWrite(10), vmime::exceptions::operation_cancelled);
    EXPECT_THROW(NewSocket()->connect("127.0.0.1", listener.Port()),
                 vmime::exceptions::operation_cancelled);
}

// What the TLS library calls in reports an abort as "nothing yet" and leaves the data unread.
TEST_F(GuardedSocketTest, RawTransfersReportNothingWhileAborted)
{
    LoopbackListener greeter("* OK ready\r\n");
    const auto socket = NewSocket();
    socket->connect("127.0.0.1", greeter.Port());
    ASSERT_TRUE(socket->waitForRead(5000));

    AbortOperations();
    vmime::byte_t buffer[64];
    EXPECT_EQ(socket->receiveRaw(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(socket->sendRawNonBlocking(reinterpret_cast<const vmime::byte_t*>("x"), 1), 0u);

    SetAbortFlag(false);
    vmime::string received;
    socket->receive(received);
    EXPECT_EQ(received, "* OK ready\r\n");
}

} // namespace
