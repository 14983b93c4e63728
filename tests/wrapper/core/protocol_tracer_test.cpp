#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vmime/net/session.hpp>
#include <vmime/net/store.hpp>
#include <vmime/utility/url.hpp>

#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/net/mail_protocol.h"
#include "wrapper/net/protocol_tracer.h"
#include "wrapper/net/tracer_factory.h"
#include "wrapper/tls/tls_library_version.h"

namespace {

using namespace vmime::wrapper;
using vandrel::test::TraceCapture;

// One report of the mail library to its tracer.
struct Event
{
    enum Kind
    {
        Send,
        Receive,
        SendBytes,
        ReceiveBytes
    } kind;
    std::string text; // the line, or the state of a byte count
    size_t count = 0;
};

Event Sent(const std::string& line)
{
    return {Event::Send, line};
}
Event Read(const std::string& line)
{
    return {Event::Receive, line};
}
Event SentBytes(size_t count, const std::string& state = "")
{
    return {Event::SendBytes, state, count};
}
Event ReadBytes(size_t count)
{
    return {Event::ReceiveBytes, "", count};
}

const char* const kImplementedMechanisms = "SASL All implemented mechanisms (GSASL *";

struct TracerCase
{
    const char* name;
    const MailProtocol& protocol;
    std::vector<Event> events;
    std::vector<std::string>
        lines; // a line ending in '*' stands for every line with that beginning
};

std::string SessionStarted(const char* channel)
{
    return std::string(channel) + " Encrypted TLS session started. (" + TlsLibraryVersion() + ")";
}

std::vector<TracerCase> TracerCases()
{
    return {
        {"IMAP LOGIN hides user and password",
         kImapProtocol,
         {Read("* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready"), Sent("a001 LOGIN user3 pass3"),
          Read("a001 OK Logged in")},
         {"IMAP (7) read < \"* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready\"",
          "IMAP (7) send > \"LOGIN {User} {Password}\"", "IMAP (7) read < \"a001 OK Logged in\""}},
        {"IMAP SASL hides initial response and both directions of the exchange",
         kImapProtocol,
         {Read("* CAPABILITY IMAP4rev1 AUTH=PLAIN AUTH=SCRAM-SHA-256"),
          Sent("a002 AUTHENTICATE SCRAM-SHA-256 biwsbj11c2VyMyxyPXNlY3JldA=="),
          Read("+ cj1zZWNyZXQ="), SentBytes(92, "SASL exchange"), Read("+ dj1zaWduYXR1cmU="),
          SentBytes(0, "SASL exchange"), Read("a002 OK Logged in"),
          Sent("a003 AUTHENTICATE PLAIN")},
         {"IMAP (7) read < \"* CAPABILITY IMAP4rev1 AUTH=PLAIN AUTH=SCRAM-SHA-256\"",
          "SASL (7) Available mechanisms on this server: PLAIN, SCRAM-SHA-256",
          kImplementedMechanisms,
          "IMAP (7) send > \"a002 AUTHENTICATE SCRAM-SHA-256 {Authentication Data}\"",
          "IMAP (7) read < \"+ {Authentication Data}\"",
          "IMAP (7) send > \"{Authentication Data}\"",
          "IMAP (7) read < \"+ {Authentication Data}\"",
          "IMAP (7) send > \"{Authentication Data}\"", "IMAP (7) read < \"a002 OK Logged in\"",
          "IMAP (7) send > \"a003 AUTHENTICATE PLAIN\""}},
        {"IMAP STARTTLS session line comes once the handshake went through",
         kImapProtocol,
         {Sent("a001 STARTTLS"), Read("a001 OK Begin TLS negotiation now."),
          Sent("Beginning SSL/TLS handshake"), Sent("Getting peer certificates"),
          Sent("a002 CAPABILITY")},
         {"IMAP (7) send > \"a001 STARTTLS\"",
          "IMAP (7) read < \"a001 OK Begin TLS negotiation now.\"", SessionStarted("IMAP"),
          "IMAP (7) send > \"a002 CAPABILITY\""}},
        {"IMAP socket notes of a TLS connection are not traced",
         kImapProtocol,
         {Sent("Connecting to 127.0.0.1, port 993"), Sent("Beginning SSL/TLS handshake"),
          Sent("Getting peer certificates"), Read("* OK ready"), Sent("Disconnecting")},
         {"IMAP (7) read < \"* OK ready\""}},
        {"IMAP APPEND shows the closing line ending only",
         kImapProtocol,
         {Sent("a004 APPEND INBOX {123}"), Read("+ OK"), SentBytes(123),
          Read("a004 OK Append completed.")},
         {"IMAP (7) send > \"a004 APPEND INBOX {123}\"", "IMAP (7) read < \"+ OK\"",
          "IMAP (7) send > \"\"", "IMAP (7) read < \"a004 OK Append completed.\""}},
        {"POP3 shows the user name and hides the password",
         kPop3Protocol,
         {Read("+OK Dovecot ready."), Sent("USER {username}"), Read("+OK"), Sent("PASS {password}"),
          Read("+OK Logged in.")},
         {"POP3 read < \"+OK Dovecot ready.\"", "POP3 send > \"USER user6\"", "POP3 read < \"+OK\"",
          "POP3 send > \"PASS {Password}\"", "POP3 read < \"+OK Logged in.\""}},
        {"POP3 SASL exchange and its cancellation",
         kPop3Protocol,
         {Sent("CAPA"), Read("+OK"), Read("SASL PLAIN LOGIN"), Read("."), Sent("AUTH LOGIN"),
          Read("+ VXNlcm5hbWU6"), SentBytes(8, "SASL exchange"), Sent("*"),
          Read("-ERR Authentication aborted")},
         {"POP3 send > \"CAPA\"", "POP3 read < \"+OK\"", "POP3 read < \"SASL PLAIN LOGIN\"",
          "POP3 read < \".\"", "SASL Available mechanisms on this server: PLAIN, LOGIN",
          kImplementedMechanisms, "POP3 send > \"AUTH LOGIN\"",
          "POP3 read < \"+ {Authentication Data}\"", "POP3 send > {Authentication Data} (8 Bytes)",
          "POP3 send > \"*\"  (Cancel SASL)", "POP3 read < \"-ERR Authentication aborted\""}},
        {"POP3 download shows its first line only",
         kPop3Protocol,
         {Sent("RETR 1"), Read("+OK 1234 octets"), ReadBytes(1234), Read("."), Sent("LIST"),
          Read("+OK 1 messages:"), Read("1 1234"), Read(".")},
         {"POP3 send > \"RETR 1\"", "POP3 read < \"+OK 1234 octets\" + {Large Response}",
          "POP3 send > \"LIST\"", "POP3 read < \"+OK 1 messages:\"", "POP3 read < \"1 1234\"",
          "POP3 read < \".\""}},
        {"POP3 STLS session line",
         kPop3Protocol,
         {Sent("STLS"), Read("+OK Begin TLS negotiation now."), Sent("Beginning SSL/TLS handshake"),
          Sent("Getting peer certificates"), Sent("CAPA")},
         {"POP3 send > \"STLS\"", "POP3 read < \"+OK Begin TLS negotiation now.\"",
          SessionStarted("POP3"), "POP3 send > \"CAPA\""}},
        {"SMTP SASL with initial response",
         kSmtpProtocol,
         {Read("250-localhost"), Read("250-AUTH PLAIN LOGIN"), Read("250 CHUNKING"),
          Sent("AUTH PLAIN AHVzZXI2AHBhc3M2"), Read("235 2.7.0 Authentication successful")},
         {"SMTP read < \"250-localhost\"", "SMTP read < \"250-AUTH PLAIN LOGIN\"",
          "SMTP read < \"250 CHUNKING\"", "SASL Available mechanisms on this server: PLAIN, LOGIN",
          kImplementedMechanisms, "SMTP send > \"AUTH PLAIN {Authentication Data}\"",
          "SMTP read < \"235 2.7.0 Authentication successful\""}},
        {"SMTP challenge, response and cancellation",
         kSmtpProtocol,
         {Sent("AUTH LOGIN"), Read("334 VXNlcm5hbWU6"), SentBytes(8, "SASL exchange"), Sent("*"),
          Read("501 5.7.0 Authentication aborted")},
         {"SASL Available mechanisms on this server: ", kImplementedMechanisms,
          "SMTP send > \"AUTH LOGIN\"", "SMTP read < \"334 {Authentication Data}\"",
          "SMTP send > {Authentication Data} (8 Bytes)", "SMTP send > \"*\"  (Cancel SASL)",
          "SMTP read < \"501 5.7.0 Authentication aborted\""}},
        {"SMTP DATA",
         kSmtpProtocol,
         {Sent("DATA"), Read("354 End data with <CR><LF>.<CR><LF>"), SentBytes(5000), Sent("."),
          Read("250 2.0.0 Ok: queued")},
         {"SMTP send > \"DATA\"", "SMTP read < \"354 End data with <CR><LF>.<CR><LF>\"",
          "SMTP send > {Message Data} (5000 Bytes)", "SMTP send > \".\"",
          "SMTP read < \"250 2.0.0 Ok: queued\""}},
        {"SMTP chunked data is traced once with the message size",
         kSmtpProtocol,
         {Sent("BDAT 262144"), SentBytes(262144), Sent("BDAT 1000 LAST"), SentBytes(1000),
          SentBytes(0), Read("250 2.0.0 Ok: queued")},
         {"SMTP send > \"BDAT 262144\"", "SMTP send > \"BDAT 1000 LAST\"",
          "SMTP send > {Chunked Message Data} (263144 Bytes)",
          "SMTP read < \"250 2.0.0 Ok: queued\""}},
    };
}

void Replay(vmime::net::tracer& tracer, const std::vector<Event>& events)
{
    for (const Event& event : events)
    {
        switch (event.kind)
        {
        case Event::Send:
            tracer.traceSend(event.text);
            break;
        case Event::Receive:
            tracer.traceReceive(event.text);
            break;
        case Event::SendBytes:
            tracer.traceSendBytes(event.count, event.text);
            break;
        case Event::ReceiveBytes:
            tracer.traceReceiveBytes(event.count, event.text);
            break;
        }
    }
}

bool Matches(const std::string& line, const std::string& expected)
{
    if (!expected.empty() && expected.back() == '*')
        return line.compare(0, expected.size() - 1, expected, 0, expected.size() - 1) == 0;
    return line == expected;
}

TEST(ProtocolTracerTest, LinesOfEachProtocol)
{
    for (const TracerCase& tracerCase : TracerCases())
    {
        TraceCapture capture;
        {
            ProtocolTracer tracer(tracerCase.protocol, 7, "user6");
            Replay(tracer, tracerCase.events);
        }
        const std::vector<std::string> lines = capture.Lines();
        ASSERT_EQ(lines.size(), tracerCase.lines.size()) << tracerCase.name << "\n"
                                                         << ::testing::PrintToString(lines);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_PRED2(Matches, lines[i], tracerCase.lines[i]) << tracerCase.name;
    }
}

TEST(ProtocolTracerTest, HeldResponseIsWrittenWhenTheConnectionGoes)
{
    TraceCapture capture;
    {
        ProtocolTracer tracer(kPop3Protocol, 0, "");
        Replay(tracer, {Sent("RETR 9"), Read("-ERR There's no message 9.")});
        EXPECT_EQ(capture.Lines().size(), 1u);
    }
    EXPECT_EQ(capture.Lines().back(), "POP3 read < \"-ERR There's no message 9.\"");
}

vmime::shared_ptr<vmime::net::service> UnconnectedStore(const std::string& url)
{
    const auto session = vmime::net::session::create();
    return session->getStore(vmime::utility::url(url));
}

int ImapConnectionNumber(TracerFactory& factory,
                         const vmime::shared_ptr<vmime::net::service>& service)
{
    TraceCapture capture;
    factory.create(service, 1)->traceSend("a001 NOOP");
    int number = 0;
    std::sscanf(capture.Lines().at(0).c_str(), "IMAP (%d)", &number);
    return number;
}

TEST(TracerFactoryTest, ImapConnectionsAreNumberedAcrossServices)
{
    TracerFactory factory;
    TracerFactory otherFactory;
    const int first = ImapConnectionNumber(factory, UnconnectedStore("imaps://127.0.0.1"));
    const int second = ImapConnectionNumber(otherFactory, UnconnectedStore("imap://127.0.0.1"));
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
}

TEST(TracerFactoryTest, Pop3UserLineShowsTheServiceUser)
{
    TracerFactory factory;
    TraceCapture capture;
    factory.create(UnconnectedStore("pop3s://user6:pass6@127.0.0.1"), 1)
        ->traceSend("USER {username}");
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"POP3 send > \"USER user6\""});
}

TEST(TracerFactoryTest, RefusesOtherServices)
{
    TracerFactory factory;
    EXPECT_THROW(factory.create(UnconnectedStore("maildir://localhost/tmp/none"), 1),
                 std::invalid_argument);
}

} // namespace
