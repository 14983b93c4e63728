#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_environment.h"
#include "tests/wrapper/core/core_connection.h"
#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/net/connection_services.h"
#include "wrapper/tls/tls_library_version.h"

namespace {

using namespace vandrel::test;
using vmime::wrapper::ConnectService;
using vmime::wrapper::TlsLibraryVersion;

// A real connection and login, and lines its trace must show in this order.
struct SessionCase
{
    const char* name;
    const char* service;
    unsigned short port;
    // Names come without the service's prefix.
    std::vector<std::pair<const char*, bool>> properties;
    std::vector<std::string>
        lines; // a line ending in '*' stands for every line with that beginning
};

// Asks the library for its version at run time, so the expected lines need no change when the TLS
// library is updated.
std::string Tls()
{
    return "(" + TlsLibraryVersion() + ")";
}

// The braces are literal text: the trace shows {User} and {Password} where the credentials went
// out, though POP3's USER command does show the user name. A '*' may also stand inside a pattern,
// as in "a* STARTTLS", where it covers the rest of the command tag.
std::vector<SessionCase> SessionCases()
{
    return {
        {"IMAPS with SASL",
         "imaps",
         993,
         {},
         {"IMAP Connecting to '127.0.0.1' on port 993 using SSL encryption. " + Tls(),
          "CERT Server X.509 certificate at chain pos 1: O=test,CN=Test CA",
          "CERT Server certificate is signed with root certificate: O=test,CN=Test CA", "IMAP (*",
          "SASL (*) Available mechanisms on this server: *",
          "SASL All implemented mechanisms (GSASL *", "IMAP (*) send > \"a* AUTHENTICATE *"}},
        {"IMAPS with LOGIN",
         "imaps",
         993,
         {{"options.sasl", false}},
         {"IMAP Connecting to '127.0.0.1' on port 993 using SSL encryption. " + Tls(),
          "IMAP (*) send > \"LOGIN {User} {Password}\"", "IMAP (*) read < \"a* OK *"}},
        {"IMAP with STARTTLS",
         "imap",
         143,
         {{"connection.tls", true}, {"options.sasl", false}},
         {"IMAP Connecting to '127.0.0.1' on port 143. (not encrypted)",
          "IMAP (*) send > \"a* STARTTLS\"", "IMAP Encrypted TLS session started. " + Tls(),
          "IMAP (*) send > \"LOGIN {User} {Password}\""}},
        {"POP3 with STLS and USER/PASS",
         "pop3",
         110,
         {{"connection.tls", true}, {"options.sasl", false}, {"options.apop", false}},
         {"POP3 Connecting to '127.0.0.1' on port 110. (not encrypted)", "POP3 send > \"STLS\"",
          "POP3 Encrypted TLS session started. " + Tls(), "POP3 send > \"USER user3\"",
          "POP3 send > \"PASS {Password}\"", "POP3 read < \"+OK *"}},
        {"POP3S with SASL",
         "pop3s",
         995,
         {},
         {"POP3 Connecting to '127.0.0.1' on port 995 using SSL encryption. " + Tls(),
          "SASL Available mechanisms on this server: *PLAIN*",
          "SASL All implemented mechanisms (GSASL *", "POP3 send > \"AUTH *"}},
        {"SMTP submission with STARTTLS and SASL",
         "smtp",
         587,
         {{"connection.tls", true}, {"options.need-authentication", true}},
         {"SMTP Connecting to '127.0.0.1' on port 587. (not encrypted)", "SMTP send > \"STARTTLS\"",
          "SMTP Encrypted TLS session started. " + Tls(),
          "SASL Available mechanisms on this server: *PLAIN*", "SMTP send > \"AUTH *",
          "SMTP read < \"235 *"}},
        {"SMTPS",
         "smtps",
         465,
         {{"options.need-authentication", true}},
         {"SMTP Connecting to '127.0.0.1' on port 465 using SSL encryption. " + Tls(),
          "SMTP read < \"235 *"}},
    };
}

// Glob match where '*' stands for any text.
bool Matches(const char* line, const char* pattern)
{
    // A pattern without a '*' at its end must cover the line to its last character.
    if (*pattern == '\0')
        return *line == '\0';
    // Tries the star as empty text first, then lets it take one more character. For "a*c" against
    // "abc", the empty star fails on 'b'; after taking 'b', 'c' meets 'c' and the match succeeds.
    if (*pattern == '*')
        return Matches(line, pattern + 1) || (*line != '\0' && Matches(line + 1, pattern));
    // At the end of the line the terminator differs from any pattern character left, so the
    // recursion never reads past it.
    return *line == *pattern && Matches(line + 1, pattern + 1);
}

// The patterns that the lines do not show in this order; empty when all are there.
std::vector<std::string> MissingInOrder(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& patterns)
{
    std::vector<std::string> missing;
    auto line = lines.begin();
    for (const std::string& pattern : patterns)
    {
        // Searches with a copy, so a pattern that is not found leaves `line` where it was. The
        // later patterns are still checked from there, and one gap is reported as one entry
        // instead of dragging the rest along.
        auto found = line;
        while (found != lines.end() && !Matches(found->c_str(), pattern.c_str()))
            ++found;
        if (found == lines.end())
        {
            missing.push_back(pattern);
            continue;
        }
        // Moves past the match, so one line cannot satisfy two patterns.
        line = found + 1;
    }
    return missing;
}

TEST(TracingConnectionTest, RealSessionsShowTheirLinesAndNoSecret)
{
    Env();
    RequireTestCaCompiledIn();
    const std::string password = PasswordOf(kCoreUser);
    // Fits only user3 with pass3. If the test account changes, this constant must change with it,
    // or the search below passes without checking anything.
    const std::string plainInitialResponse = "AHVzZXIzAHBhc3Mz"; // "\0user3\0pass3" in Base64

    for (const SessionCase& session : SessionCases())
    {
        TraceCapture capture;
        {
            const auto service = NewCoreService(session.service, "127.0.0.1", session.port);
            for (const auto& property : session.properties)
                service->setProperty(property.first, property.second);
            // A failed connection ends the whole test here, so the sessions after it do not run;
            // the checks further down only record a failure and go on.
            ASSERT_NO_THROW(ConnectService(*service)) << session.name;
            service->disconnect();
        }
        const std::vector<std::string> lines = capture.Lines();
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the missing patterns.
        EXPECT_EQ(MissingInOrder(lines, session.lines), std::vector<std::string>{})
            << session.name << "\n"
            << ::testing::PrintToString(lines);
        for (const std::string& line : lines)
        {
            EXPECT_EQ(line.find(password), std::string::npos) << session.name << ": " << line;
            EXPECT_EQ(line.find(plainInitialResponse), std::string::npos)
                << session.name << ": " << line;
        }
    }
}

} // namespace
