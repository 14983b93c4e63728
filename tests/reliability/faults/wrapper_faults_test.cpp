// Faults under the mail library: the server process of a connection killed or stopped in the
// middle of a download, Dovecot restarted under an open connection, a port with nothing
// listening, a peer that is no TLS server, a STARTTLS the server refuses. Each ends in an
// exception of the mail library within a bounded time, never a crash or a hang, no credential
// goes out unprotected, and a new connection afterwards works.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>

#include <vmime/exception.hpp>
#include <vmime/net/fetchAttributes.hpp>

#include "resources/resource_ids.h"
#include "tests/reliability/common/dovecot_control.h"
#include "tests/reliability/common/faulty_peer.h"
#include "tests/reliability/common/numbered_mailbox.h"
#include "tests/support/test_environment.h"
#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/email_builder.h"
#include "wrapper/imap.h"
#include "wrapper/net/connection_services.h"
#include "wrapper/net/connection_settings.h"
#include "wrapper/net/timeout_handler.h"
#include "wrapper/pop3.h"
#include "wrapper/smtp.h"
#include "wrapper/text_conversion.h"

namespace vandrel::test {
namespace {

using vmime::wrapper::cEmailParser;
using vmime::wrapper::cImap;
using vmime::wrapper::IDR_MIME_TYPES;
using vmime::wrapper::IDR_ROOT_CA;
using Clock = std::chrono::steady_clock;

const char* const kUser = "user11";
// Positions run from 0 to 39; the tests and ExpectWorkingMailbox rely on the mailbox holding
// exactly these messages.
const int kMessages = 40;
// Far below the 30 s of a real connection; a failure that waited for it would show.
const auto kPromptly = std::chrono::seconds(10);

std::wstring Wide(const std::string& text)
{
    return vmime::wrapper::Utf8ToWide(text);
}

// Tests against Dovecot keep the defaults; ConnectImap passes the port and TLS mode of the peer
// under test.
std::unique_ptr<cImap> NewImap(unsigned short port = 0, int mode = vmime::wrapper::kTlsFromStart)
{
    auto imap = std::make_unique<cImap>(L"127.0.0.1", port, mode, false, IDR_ROOT_CA);
    imap->SetCredentials(Wide(kUser).c_str(), Wide(PasswordOf(kUser)).c_str());
    return imap;
}

// Takes ownership of the message that FetchMessage returns. Positions count from 0, as in
// NumberedMessage, so the last one is kMessages - 1.
std::unique_ptr<cEmailParser> Fetch(cImap& imap, int position)
{
    return std::unique_ptr<cEmailParser>(imap.FetchMessage(position));
}

// Runs `operation` and returns the text of the mail library exception it throws; fails the
// test when it throws nothing, throws anything else, or takes longer than kPromptly.
std::string FailureOf(const std::function<void()>& operation)
{
    const auto start = Clock::now();
    std::string text;
    try
    {
        operation();
        // This failure does not end the function: it goes on to return an empty text, which the
        // callers' check for a non-empty one reports as well.
        ADD_FAILURE() << "the operation succeeded";
    }
    catch (const vmime::exception& failure)
    {
        text = failure.what();
    }
    // Measured after the catch, so it bounds the operation whether it threw or not. It can only
    // report a slow operation, not cut one short.
    EXPECT_LT(Clock::now() - start, kPromptly);
    return text;
}

// A new connection reads the whole mailbox: the fault left nothing behind.
void ExpectWorkingMailbox()
{
    auto imap = NewImap();
    // An ASSERT leaves only this function, which is enough here: without the right count or a
    // message, the lines below have nothing to check.
    ASSERT_EQ(imap->GetMessageCount(), kMessages);
    auto last = Fetch(*imap, kMessages - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(vmime::wrapper::WideToUtf8(last->GetSubject()), NumberedSubject(kMessages - 1));
    imap->Close();
}

class WrapperFaults : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        // Filled once for the whole suite, since the tests only read these messages. A test that
        // changed the mailbox would break the ones that run after it.
        FillNumberedMailbox(kUser, kMessages, 20000);
    }

    // SignalImapProcesses hits every IMAP process of the user, so a test must start without
    // sessions left over from an earlier one.
    void SetUp() override { ASSERT_TRUE(WaitUntilNoSession(kUser)); }

    // Runs after each test of the fixture, so a new fault test gets both checks for free: no
    // password in the captured trace, and a mailbox that a new connection can still read.
    void TearDown() override
    {
        EXPECT_FALSE(m_trace.AnyLineContains(PasswordOf(kUser)));
        ExpectWorkingMailbox();
    }

    TraceCapture m_trace;
};

TEST_F(WrapperFaults, ServerProcessKilledDuringTheDownloadEndsInAnException)
{
    struct Case
    {
        const char* what;
        std::function<void(cImap&, int)> read; // reads message `position`, killing on the way
    };
    const Case cases[] = {
        {"header fetch",
         [](cImap& imap, int position) {
             // The process dies before the request, so the fetch itself meets the dead connection.
             SignalImapProcesses(kUser, SIGKILL);
             Fetch(imap, position);
         }},
        {"body download",
         [](cImap& imap, int position) {
             // The message is fetched while the server still lives; only then is the process
             // killed, so the failure has to come from reading the text.
             auto message = Fetch(imap, position);
             SignalImapProcesses(kUser, SIGKILL);
             message->GetPlainText();
         }},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        auto imap = NewImap();
        // Reading message 0 in full proves that the connection works, and that there is a session
        // whose process can be killed.
        ASSERT_FALSE(Fetch(*imap, 0)->GetPlainText().empty());
        EXPECT_FALSE(FailureOf([&] { test.read(*imap, 1); }).empty());
        // The broken connection stays broken, and ending it must not crash.
        EXPECT_THROW(Fetch(*imap, 2), vmime::exception);
        imap.reset();
        // The next case opens its own connection; waiting here keeps the old session out of its
        // way.
        ASSERT_TRUE(WaitUntilNoSession(kUser));
    }
}

// A restart may leave the sessions of the old server running for a while: the open connection
// then reads on correctly, or fails at once once its session ends.
TEST_F(WrapperFaults, DovecotRestartedUnderAnOpenConnectionReadsOnOrFailsAtOnce)
{
    auto imap = NewImap();
    ASSERT_TRUE(Fetch(*imap, 0));
    RestartDovecot();
    // The clock starts once RestartDovecot has returned, so the time of the restart itself does
    // not count against kPromptly.
    const auto start = Clock::now();
    try
    {
        // Both outcomes pass: all 39 remaining subjects are right, or a mail library exception
        // with a text ends the loop. A wrong subject fails the test even if the connection breaks
        // later.
        for (int position = 1; position < kMessages; ++position)
            EXPECT_EQ(vmime::wrapper::WideToUtf8(Fetch(*imap, position)->GetSubject()),
                      NumberedSubject(position));
        imap->Close();
    }
    catch (const vmime::exception& failure)
    {
        EXPECT_NE(std::string(failure.what()), "");
    }
    EXPECT_LT(Clock::now() - start, kPromptly);
}

// A connection of the library with the wrapper's services, its time-out limit shortened.
class ShortTimeoutFactory : public vmime::net::timeoutHandlerFactory
{
public:
    explicit ShortTimeoutFactory(int seconds) : m_seconds(seconds) {}
    // Gives each caller a new handler, so no two connections share the state of one time-out.
    vmime::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        auto handler = vmime::make_shared<vmime::wrapper::TimeoutHandler>();
        handler->SetTimeoutSeconds(m_seconds);
        return handler;
    }

private:
    int m_seconds;
};

// An open INBOX built from the connection settings directly instead of through cImap, because the
// test has to put its own time-out factory on the store.
class ShortTimeoutInbox
{
public:
    explicit ShortTimeoutInbox(int seconds)
        : m_settings(L"127.0.0.1", 0, vmime::wrapper::kTlsFromStart, false, IDR_ROOT_CA)
    {
        m_settings.SetCredentials(Wide(kUser).c_str(), Wide(PasswordOf(kUser)).c_str());
        m_store = m_settings.NewStore(vmime::wrapper::kImapProtocol, m_session);
        // Set before ConnectService, so that the connection is made with the short limit and not
        // with the usual one.
        m_store->setTimeoutHandlerFactory(vmime::make_shared<ShortTimeoutFactory>(seconds));
        vmime::wrapper::ConnectService(*m_store);
        m_inbox = m_store->getFolder(vmime::net::folder::path("INBOX"));
        m_inbox->open(vmime::net::folder::MODE_READ_WRITE);
    }
    // Without this body the members would go in reverse order of declaration, m_inbox before
    // m_store, which is the wrong way round for a broken connection.
    ~ShortTimeoutInbox()
    {
        // The store goes first, as in cImap: a folder that outlives a broken store closes itself.
        m_store.reset();
        m_inbox.reset();
    }

    std::unique_ptr<cEmailParser> Fetch(int position)
    {
        // The library numbers messages from 1, so position 0 is message 1.
        auto message = m_inbox->getMessage(static_cast<size_t>(position) + 1);
        m_inbox->fetchMessage(message,
                              vmime::net::fetchAttributes(vmime::net::fetchAttributes::FLAGS |
                                                          vmime::net::fetchAttributes::SIZE |
                                                          vmime::net::fetchAttributes::FULL_HEADER |
                                                          vmime::net::fetchAttributes::UID));
        return std::make_unique<cEmailParser>(m_inbox, message, "IMAP");
    }

private:
    vmime::wrapper::ConnectionSettings m_settings;
    vmime::shared_ptr<vmime::net::session> m_session;
    vmime::shared_ptr<vmime::net::store> m_store;
    vmime::shared_ptr<vmime::net::folder> m_inbox;
};

TEST_F(WrapperFaults, StoppedServerEndsInATimeOutAfterTheLimit)
{
    const int limit = 2;
    struct Case
    {
        const char* what;
        std::function<void(ShortTimeoutInbox&)> read;
    };
    const Case cases[] = {
        {"header fetch", [](ShortTimeoutInbox& inbox) { inbox.Fetch(1); }},
        {"body download", [](ShortTimeoutInbox& inbox) { inbox.Fetch(1)->GetPlainText(); }},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        {
            // Locals go in reverse order: `resume` lets the server process run again before
            // `inbox` closes its connection, which would otherwise face a stopped server. The
            // inner block ends both before the wait for the session's end.
            ShortTimeoutInbox inbox(limit);
            ASSERT_FALSE(inbox.Fetch(0)->GetPlainText().empty());
            ContinueWhenDone resume(SignalImapProcesses(kUser, SIGSTOP));
            const auto start = Clock::now();
            // The exact type matters: a connection that was merely lost would throw another mail
            // library exception, and the test would not accept it.
            EXPECT_THROW(test.read(inbox), vmime::exceptions::operation_timed_out);
            const auto waited = Clock::now() - start;
            // With a limit of 2 the wait must last at least 1 s, which shows that the limit ended
            // it and not an immediate error, and less than the 10 s of kPromptly.
            EXPECT_GE(waited, std::chrono::seconds(limit - 1));
            EXPECT_LT(waited, kPromptly);
        }
        ASSERT_TRUE(WaitUntilNoSession(kUser));
    }
}

// One connection attempt of each protocol to 127.0.0.1:port.
struct ProtocolCase
{
    const char* protocol;
    int mode;
    std::function<void(unsigned short port, int mode)> connect;
};

// Listing folders needs a logged-in session, so the call has to get through connection, TLS and
// login first. The list itself is dropped.
void ConnectImap(unsigned short port, int mode)
{
    std::vector<std::wstring> folders;
    NewImap(port, mode)->ListFolders(folders);
}

// The message count is available only after login, so asking for it forces the whole connection
// sequence.
void ConnectPop3(unsigned short port, int mode)
{
    vmime::wrapper::cPop3 pop3(L"127.0.0.1", port, mode, false, IDR_ROOT_CA);
    pop3.SetCredentials(Wide(kUser).c_str(), Wide(PasswordOf(kUser)).c_str());
    pop3.GetMessageCount();
}

// The message has a sender, a recipient and a text, so that a failure comes from the connection
// and not from an incomplete message.
void ConnectSmtp(unsigned short port, int mode)
{
    vmime::wrapper::cSmtp smtp(L"127.0.0.1", port, mode, false, IDR_ROOT_CA);
    smtp.SetCredentials(Wide(kUser).c_str(), Wide(PasswordOf(kUser)).c_str());
    vmime::wrapper::cEmailBuilder builder(L"user11@localhost", L"never sent", IDR_MIME_TYPES);
    builder.AddTo(L"user12@localhost");
    builder.SetPlainText(L"never sent");
    smtp.Send(builder);
}

// Each protocol appears once per TLS mode. The test with nothing listening uses all six entries,
// the handshake test only the three with TLS from the start.
const ProtocolCase kProtocols[] = {
    {"IMAP, TLS from the start", vmime::wrapper::kTlsFromStart, ConnectImap},
    {"IMAP, STARTTLS required", vmime::wrapper::kStartTlsRequired, ConnectImap},
    {"POP3, TLS from the start", vmime::wrapper::kTlsFromStart, ConnectPop3},
    {"POP3, STARTTLS required", vmime::wrapper::kStartTlsRequired, ConnectPop3},
    {"SMTP, TLS from the start", vmime::wrapper::kTlsFromStart, ConnectSmtp},
    {"SMTP, STARTTLS required", vmime::wrapper::kStartTlsRequired, ConnectSmtp},
};

TEST_F(WrapperFaults, PortWithNothingListeningFailsAtOnce)
{
    // All six attempts share this port; each is timed on its own by FailureOf.
    const unsigned short port = UnusedPort();
    for (const auto& protocol : kProtocols)
    {
        SCOPED_TRACE(protocol.protocol);
        EXPECT_FALSE(FailureOf([&] { protocol.connect(port, protocol.mode); }).empty());
    }
}

TEST_F(WrapperFaults, PeerThatIsNoTlsServerFailsTheHandshakeAtOnce)
{
    using Ending = PeerScript::Ending;
    // No script sets an answer, so the peers never read. Those that stay silent after their
    // greeting leave the connection open: the client must give up because of the bytes it got, not
    // because the peer hung up.
    const PeerScript peers[] = {
        {"", nullptr, Ending::close},
        {"", nullptr, Ending::reset},
        {"* OK IMAP4rev1 plain text where TLS belongs\r\n", nullptr, Ending::stay_silent},
        {"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n", nullptr, Ending::close},
        {std::string(100000, '\x16'), nullptr, Ending::stay_silent}, // endless handshake records
    };
    for (const auto& script : peers)
    {
        FaultyPeer peer(script);
        for (const auto& protocol : kProtocols)
        {
            // With STARTTLS a plain-text greeting is normal, so these peers would not be a
            // handshake fault there; a refused STARTTLS has its own test below.
            if (protocol.mode != vmime::wrapper::kTlsFromStart)
                continue;
            SCOPED_TRACE(std::string(protocol.protocol) + " against '" +
                         script.greeting.substr(0, 20) + "'");
            EXPECT_FALSE(FailureOf([&] { protocol.connect(peer.Port(), protocol.mode); }).empty());
        }
        // Shows that the attempts reached the peer, so the exceptions above did not come from a
        // failure before any connection was made.
        EXPECT_GT(peer.Connections(), 0);
    }
}

// A plain-text server of each protocol that refuses STARTTLS (or never offers it) and would
// accept any login.
struct StartTlsRefusal
{
    const char* protocol;
    // Always called with kStartTlsRequired, so unlike ProtocolCase there is no mode to store.
    std::function<void(unsigned short port, int mode)> connect;
    PeerScript script;
};

// Answers one tagged command: "a1 STARTTLS" splits into tag "a1" and verb "STARTTLS" and gets "a1
// NO not today". Verbs are compared in upper case only.
std::string ImapAnswer(const std::string& line, bool offer)
{
    const std::string tag = line.substr(0, line.find(' '));
    // Skips the space after the tag only if there is one. A line without a space is all tag, and a
    // start one past its end would make substr throw; this way the verb is empty.
    std::string verb = line.substr(tag.size() + (tag.size() < line.size() ? 1 : 0));
    verb = verb.substr(0, verb.find(' '));
    if (verb == "CAPABILITY")
        return std::string("* CAPABILITY IMAP4rev1 ") + (offer ? "STARTTLS " : "") +
               "AUTH=PLAIN\r\n" + tag + " OK done\r\n";
    if (verb == "STARTTLS")
        return tag + " NO not today\r\n";
    if (verb == "LOGOUT")
        return "* BYE\r\n" + tag + " OK bye\r\n";
    // Any other command succeeds, a login included, so a client that carried on in plain text
    // would meet no error here and FailureOf would report it.
    return tag + " OK accepted\r\n";
}

// The capability list ends with a line holding a single dot, so the optional STLS line has to come
// before it. STLS is refused even when it was not offered.
std::string Pop3Answer(const std::string& line, bool offer)
{
    if (line == "CAPA")
        return std::string("+OK\r\n") + (offer ? "STLS\r\n" : "") + "USER\r\nSASL PLAIN\r\n.\r\n";
    if (line == "STLS")
        return "-ERR not today\r\n";
    return "+OK accepted\r\n";
}

std::string SmtpAnswer(const std::string& line, bool offer)
{
    // A prefix test, because the client's host name follows the verb. In the reply "250-" marks a
    // line with more to come and "250 " the last one, so the optional STARTTLS line must stay in
    // the middle.
    if (line.rfind("EHLO", 0) == 0)
        return std::string("250-localhost\r\n") + (offer ? "250-STARTTLS\r\n" : "") +
               "250 AUTH PLAIN LOGIN\r\n";
    if (line == "STARTTLS")
        return "454 TLS not available\r\n";
    if (line == "QUIT")
        return "221 bye\r\n";
    return "250 accepted\r\n";
}

// A server whose greeting carries an APOP timestamp would be answered with APOP if it were on:
// cPop3 logs in with USER and PASS all the same.
TEST_F(WrapperFaults, Pop3NeverLogsInWithApopEvenWhenTheServerOffersIt)
{
    PeerScript apopServer{"+OK POP3 server ready <1896.697170952@mail.example.org>\r\n",
                          [](const std::string& line) {
                              // Lists USER but no SASL mechanism, which leaves USER with PASS and
                              // APOP as the logins on offer.
                              if (line == "CAPA")
                                  return std::string("+OK\r\nUSER\r\nUIDL\r\n.\r\n");
                              // STAT needs two numbers, messages and total bytes; the 0 messages
                              // are what GetMessageCount must return below.
                              if (line == "STAT")
                                  return std::string("+OK 0 0\r\n");
                              return std::string("+OK\r\n");
                          }};
    FaultyPeer peer(apopServer);
    // A plain connection, because the peer speaks no TLS and has to see the login commands as
    // text.
    vmime::wrapper::cPop3 pop3(L"127.0.0.1", peer.Port(), vmime::wrapper::kPlainConnection, false,
                               vmime::wrapper::IDR_ROOT_CA);
    pop3.SetCredentials(Wide(kUser).c_str(), Wide(PasswordOf(kUser)).c_str());
    EXPECT_EQ(pop3.GetMessageCount(), 0);
    pop3.Close();
    const std::vector<std::string> lines = peer.ReceivedLines();
    // rfind with start 0 gives 0 only for a line that begins with APOP.
    for (const auto& line : lines)
        EXPECT_NE(line.rfind("APOP", 0), 0u) << line;
    // Guards the loop above, which would also pass if no line had been recorded: the login must
    // really have happened, with USER.
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("USER ") + kUser), lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(WrapperFaults, RefusedStartTlsEndsTheConnectionBeforeAnyCredential)
{
    // Covers a server that offers STARTTLS and then refuses it, and one that never offers it. In
    // neither case may the client fall back to plain text. With three protocols this makes six
    // connections to check.
    for (bool offer : {true, false})
    {
        const StartTlsRefusal cases[] = {
            {"IMAP",
             ConnectImap,
             {"* OK plain server ready\r\n",
              [offer](const std::string& l) { return ImapAnswer(l, offer); }}},
            {"POP3",
             ConnectPop3,
             {"+OK plain server ready\r\n",
              [offer](const std::string& l) { return Pop3Answer(l, offer); }}},
            {"SMTP",
             ConnectSmtp,
             {"220 localhost ESMTP\r\n",
              [offer](const std::string& l) { return SmtpAnswer(l, offer); }}},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(std::string(test.protocol) +
                         (offer ? ", STARTTLS offered" : ", STARTTLS not offered"));
            // A new peer for each case, so the lines checked below come from this protocol alone.
            FaultyPeer peer(test.script);
            EXPECT_FALSE(FailureOf([&] {
                             test.connect(peer.Port(), vmime::wrapper::kStartTlsRequired);
                         }).empty());
            for (const auto& line : peer.ReceivedLines())
            {
                // The password is looked for as plain text only. A SASL login would send it in
                // base64, which this line cannot see, so the search for login verbs below covers
                // that case.
                EXPECT_EQ(line.find(PasswordOf(kUser)), std::string::npos) << line;
                // Searched anywhere in the line, since IMAP puts a tag first; "AUTH" also finds
                // AUTHENTICATE. The user name "user11" does not match "USER", as the search heeds
                // case.
                for (const char* verb : {"LOGIN", "AUTH", "PASS", "USER"})
                    EXPECT_EQ(line.find(verb), std::string::npos) << line;
            }
        }
    }
}

} // namespace
} // namespace vandrel::test
