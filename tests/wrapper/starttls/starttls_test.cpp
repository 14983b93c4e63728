// Security modes 2 and 3 end to end: on the plain ports (IMAP 143, POP3 110, SMTP submission
// 587) the connection is upgraded before anything of the login goes out, as the servers' own
// logs show, and an upgraded connection refuses a bad certificate as the TLS ports do.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <vmime/exception.hpp>

#include "resources/resource_ids.h"
#include "tests/support/test_environment.h"
#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/email_builder.h"
#include "wrapper/imap.h"
#include "wrapper/mime/mime_types.h"
#include "wrapper/net/connection_settings.h"
#include "wrapper/pop3.h"
#include "wrapper/smtp.h"
#include "wrapper/text_conversion.h"

namespace vandrel::test {
namespace {

using vmime::wrapper::Utf8ToWide;

const char* const kUser = "user21";
const char* const kRecipient = "user22@localhost";
// A compiled-in resource that holds no certificate: a bundle that trusts no server.
constexpr unsigned short kBundleWithoutRoots = vmime::wrapper::IDR_MIME_TYPES;

// The lines of a server's log that hold `text`.
std::vector<std::string> LogLines(const std::string& log, const std::string& text)
{
    std::ifstream in(Env().Dir() + log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// One session of a protocol through the wrapper, to `server` on the protocol's plain port.
struct UpgradeCase
{
    const char* protocol;
    const wchar_t* server;
    unsigned short port;
    // The server's log, the text of its lines that show a login, and of those that show a
    // session over TLS (in both, for Dovecot: its login lines say ", TLS").
    const char* log;
    std::string loginLine;
    std::string tlsLine;
    std::function<void(const wchar_t* server, unsigned short port, int mode, unsigned short bundle)>
        session;
};

void ImapSession(const wchar_t* server, unsigned short port, int mode, unsigned short bundle)
{
    vmime::wrapper::cImap imap(server, port, mode, false, bundle);
    imap.SetCredentials(Utf8ToWide(kUser).c_str(), Utf8ToWide(PasswordOf(kUser)).c_str());
    imap.GetMessageCount();
    imap.Close();
}

void Pop3Session(const wchar_t* server, unsigned short port, int mode, unsigned short bundle)
{
    vmime::wrapper::cPop3 pop3(server, port, mode, false, bundle);
    pop3.SetCredentials(Utf8ToWide(kUser).c_str(), Utf8ToWide(PasswordOf(kUser)).c_str());
    pop3.GetMessageCount();
    pop3.Close();
}

void SmtpSession(const wchar_t* server, unsigned short port, int mode, unsigned short bundle)
{
    vmime::wrapper::cSmtp smtp(server, port, mode, false, bundle);
    smtp.SetCredentials(Utf8ToWide(kUser).c_str(), Utf8ToWide(PasswordOf(kUser)).c_str());
    vmime::wrapper::cEmailBuilder builder(L"user21@localhost", L"upgraded",
                                          vmime::wrapper::IDR_MIME_TYPES);
    builder.AddTo(Utf8ToWide(kRecipient).c_str());
    builder.SetPlainText(L"sent over an upgraded connection");
    smtp.Send(builder);
}

std::vector<UpgradeCase> Cases()
{
    const std::string dovecotLogin = std::string("Login: user=<") + kUser + ">";
    return {
        {"IMAP", L"127.0.0.1", 143, "/dovecot/log/dovecot.log", dovecotLogin, dovecotLogin,
         ImapSession},
        {"POP3", L"127.0.0.1", 110, "/dovecot/log/dovecot.log", dovecotLogin, dovecotLogin,
         Pop3Session},
        {"SMTP", L"127.0.0.1", 587, "/postfix/log/postfix.log",
         std::string("sasl_username=") + kUser, "postfix/submission/smtpd", SmtpSession},
    };
}

// A trace line that sends nothing of a login: what a client may send before its connection is
// encrypted, or over one whose certificate it refused.
bool SendsNoLogin(const std::string& traceLine)
{
    const std::string marker = "send > \"";
    const size_t at = traceLine.find(marker);
    if (at == std::string::npos)
        return true;
    std::string command = traceLine.substr(at + marker.size());
    // IMAP commands begin with their tag.
    if (traceLine.rfind("IMAP", 0) == 0)
        command = command.substr(command.find(' ') + 1);
    for (const char* allowed :
         {"CAPABILITY", "STARTTLS", "CAPA", "STLS", "EHLO ", "QUIT", "LOGOUT"})
        if (command.rfind(allowed, 0) == 0)
            return true;
    return false;
}

// Waits until the log holds more than `before` lines with `text`; returns the newest.
std::string NextLogLine(const std::string& log, const std::string& text, size_t before)
{
    for (int attempt = 0; attempt < 250; ++attempt)
    {
        const auto lines = LogLines(log, text);
        if (lines.size() > before)
            return lines.back();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

// The trace line that begins with `prefix`, its position; lines.size() when there is none.
size_t PositionOf(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            return i;
    return lines.size();
}

class StartTls : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Env(); }
};

TEST_F(StartTls, ModesTwoAndThreeUpgradeBeforeTheLogin)
{
    for (const UpgradeCase& c : Cases())
    {
        for (int mode : {vmime::wrapper::kStartTlsIfOffered, vmime::wrapper::kStartTlsRequired})
        {
            SCOPED_TRACE(std::string(c.protocol) + " on " + std::to_string(c.port) + ", mode " +
                         std::to_string(mode));
            // Postfix logs the TLS session of a connection on a line of its own.
            const std::string tlsLine =
                c.tlsLine == c.loginLine ? c.loginLine : "TLS connection established from";
            const size_t before = LogLines(c.log, tlsLine).size();
            TraceCapture trace;
            ASSERT_NO_THROW(c.session(c.server, c.port, mode, vmime::wrapper::IDR_ROOT_CA));
            const std::string logged = NextLogLine(c.log, tlsLine, before);
            ASSERT_FALSE(logged.empty()) << "the server logged no TLS session";
            if (c.tlsLine == c.loginLine)
            {
                EXPECT_NE(logged.find(", TLS"), std::string::npos) << logged;
            }
            const std::vector<std::string> lines = trace.Lines();
            const size_t upgraded =
                PositionOf(lines, std::string(c.protocol) + " Encrypted TLS session started.");
            ASSERT_LT(upgraded, lines.size()) << ::testing::PrintToString(lines);
            for (size_t i = 0; i < upgraded; ++i)
                EXPECT_TRUE(SendsNoLogin(lines[i])) << "sent before the upgrade: " << lines[i];
        }
    }
}

TEST_F(StartTls, AnUpgradedConnectionRefusesABadCertificate)
{
    struct BadCertificate
    {
        const char* what;
        const wchar_t* server;
        unsigned short bundle;
    };
    for (const UpgradeCase& c : Cases())
    {
        // Dovecot answers on 127.0.0.2 with an expired certificate; Postfix has only the good
        // one, so its refusal comes from a bundle that trusts no root.
        const BadCertificate bad =
            std::string(c.protocol) == "SMTP"
                ? BadCertificate{"no trusted root", c.server, kBundleWithoutRoots}
                : BadCertificate{"expired certificate", L"127.0.0.2", vmime::wrapper::IDR_ROOT_CA};
        for (int mode : {vmime::wrapper::kStartTlsIfOffered, vmime::wrapper::kStartTlsRequired})
        {
            SCOPED_TRACE(std::string(c.protocol) + " on " + std::to_string(c.port) + ", mode " +
                         std::to_string(mode) + ", " + bad.what);
            const size_t loginsBefore = LogLines(c.log, c.loginLine).size();
            TraceCapture trace;
            EXPECT_THROW(c.session(bad.server, c.port, mode, bad.bundle), vmime::exception);
            EXPECT_TRUE(trace.AnyLineContains("ERROR") || trace.AnyLineContains("CERT"));
            for (const std::string& line : trace.Lines())
                EXPECT_TRUE(SendsNoLogin(line)) << "sent with a bad certificate: " << line;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            EXPECT_EQ(LogLines(c.log, c.loginLine).size(), loginsBefore);
        }
    }
}

} // namespace
} // namespace vandrel::test
