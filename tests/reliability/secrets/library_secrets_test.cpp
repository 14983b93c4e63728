// The password of a mailbox never leaves the mail library in the clear: no trace line and no
// error text of any protocol holds it, whether the login succeeds or fails, and when a
// connection object is destroyed, no memory it gives back still holds it.
#include "resources/resource_ids.h"
#include "tests/reliability/secrets/freed_memory_watch.h"
#include "tests/support/test_environment.h"
#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/email_builder.h"
#include "wrapper/imap.h"
#include "wrapper/pop3.h"
#include "wrapper/smtp.h"
#include "wrapper/text_conversion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <vmime/exception.hpp>
#include <vmime/utility/encoder/b64Encoder.hpp>
#include <vmime/utility/inputStreamStringAdapter.hpp>
#include <vmime/utility/outputStreamStringAdapter.hpp>

namespace vandrel::test {
namespace {

using namespace vmime::wrapper;

const char* const kUser = "user11";
// Long enough to live outside any string object, with every character a command line quotes.
const std::string kWrongPassword = "Wr0ng \"pass\\word\" with blanks, quotes and \xc3\xbcmlauts";

std::wstring Wide(const std::string& text)
{
    return Utf8ToWide(text);
}

std::string Base64(const std::string& text)
{
    vmime::utility::encoder::b64Encoder encoder;
    std::string encoded;
    vmime::utility::inputStreamStringAdapter in(text);
    vmime::utility::outputStreamStringAdapter out(encoded);
    encoder.encode(in, out);
    return encoded;
}

// The forms in which a password could slip into a text: as it is, in base64, and inside the
// base64 of a SASL PLAIN response.
std::vector<std::string> FormsOf(const std::string& password)
{
    // The third form is needed because base64 works in groups of three bytes. NUL, "user11" and
    // NUL are 8 bytes, so the password starts in the middle of a group and its own base64 does not
    // appear in the longer one. The first NUL is made by count, as a literal "\0" would convert to
    // an empty string.
    return {password, Base64(password), Base64(std::string(1, '\0') + kUser + '\0' + password)};
}

// The whole text is printed on failure, to show which line held the password.
void ExpectNoForm(const std::string& text, const std::string& password)
{
    for (const auto& form : FormsOf(password))
        EXPECT_EQ(text.find(form), std::string::npos) << text;
}

// One session of a protocol that logs in with `password` and does what a caller does.
struct Session
{
    const char* what;
    std::function<void(const std::string& password)> run;
};

// Catches nothing: a refused login has to leave as an exception, which the test of the wrong
// password waits for. The connection object is then destroyed on the way out, without Close.
void ImapSession(int mode, const std::string& password)
{
    cImap imap(L"127.0.0.1", 0, mode, false, IDR_ROOT_CA);
    imap.SetCredentials(Wide(kUser).c_str(), Wide(password).c_str());
    std::vector<std::wstring> folders;
    imap.ListFolders(folders);
    imap.OpenFolder(L"INBOX");
    // The fetched message belongs to the caller. Position 0 exists because the suite's setup saves
    // one message.
    delete imap.FetchMessage(0);
    imap.Close();
}

void Pop3Session(int mode, const std::string& password)
{
    cPop3 pop3(L"127.0.0.1", 0, mode, false, IDR_ROOT_CA);
    pop3.SetCredentials(Wide(kUser).c_str(), Wide(password).c_str());
    pop3.GetMessageCount();
    delete pop3.FetchMessage(0);
    pop3.Close();
}

void SmtpSession(int mode, const std::string& password)
{
    cSmtp smtp(L"127.0.0.1", 0, mode, false, IDR_ROOT_CA);
    smtp.SetCredentials(Wide(kUser).c_str(), Wide(password).c_str());
    cEmailBuilder builder(L"user11@localhost", L"secrets test", IDR_MIME_TYPES);
    builder.AddTo(L"user11@localhost");
    builder.SetPlainText(L"text");
    smtp.Send(builder);
}

// Every protocol runs both with TLS from the first byte and with the upgrade of a plain
// connection, since the two take different steps before the login.
const Session kSessions[] = {
    {"IMAP, TLS from the start", [](const std::string& p) { ImapSession(kTlsFromStart, p); }},
    {"IMAP, STARTTLS", [](const std::string& p) { ImapSession(kStartTlsRequired, p); }},
    {"POP3, TLS from the start", [](const std::string& p) { Pop3Session(kTlsFromStart, p); }},
    {"POP3, STLS", [](const std::string& p) { Pop3Session(kStartTlsRequired, p); }},
    {"SMTP, TLS from the start", [](const std::string& p) { SmtpSession(kTlsFromStart, p); }},
    {"SMTP, STARTTLS", [](const std::string& p) { SmtpSession(kStartTlsRequired, p); }},
};

class LibrarySecrets : public ::testing::Test
{
protected:
    // Runs once for both tests. They share the mailbox, and the fetches of message 0 depend on the
    // message saved here.
    static void SetUpTestSuite()
    {
        Env();
        ClearMailbox(kUser);
        SaveMessage(kUser, "From: a@example.org\r\nSubject: one\r\n\r\nbody\r\n");
    }
};

TEST_F(LibrarySecrets, NoTraceLineOrErrorHoldsThePassword)
{
    for (const auto& session : kSessions)
    {
        SCOPED_TRACE(session.what);
        // Made anew for each session and before its first login, so the lines checked below cover
        // both the accepted and the refused password of this protocol and mode.
        TraceCapture trace;
        session.run(PasswordOf(kUser));
        try
        {
            session.run(kWrongPassword);
            // Reached only if the session did not throw. Without it, a login that wrongly
            // succeeded would pass unnoticed.
            ADD_FAILURE() << "a wrong password was accepted";
        }
        catch (const vmime::exception& failure)
        {
            ExpectNoForm(failure.what(), kWrongPassword);
        }
        // An empty trace would make the loop below pass without checking anything.
        EXPECT_FALSE(trace.Lines().empty());
        for (const auto& line : trace.Lines())
        {
            ExpectNoForm(line, PasswordOf(kUser));
            ExpectNoForm(line, kWrongPassword);
        }
    }
}

// A connection object after use, and whether its password is among what it frees.
struct Destruction
{
    const char* what;
    // Split in two so that the watch can start in between: `use` logs in and works with the
    // connection, and what it returns does nothing but destroy the object.
    std::function<std::function<void()>(const std::string& password)> use; // returns the destroyer
};

TEST_F(LibrarySecrets, DestroyedConnectionLeavesNoPasswordInTheMemoryItFrees)
{
    const Destruction cases[] = {
        {"cImap",
         [](const std::string& password) -> std::function<void()> {
             // Shared, because std::function needs a callable that can be copied, which a lambda
             // holding a unique_ptr is not. When this function returns, the lambda's copy is the
             // only owner left, so its reset really runs the destructor.
             auto imap = std::make_shared<cImap>(L"127.0.0.1", 0, kTlsFromStart, false,
                                                 IDR_ROOT_CA);
             imap->SetCredentials(Wide(kUser).c_str(), Wide(password).c_str());
             std::vector<std::wstring> folders;
             try
             {
                 imap->ListFolders(folders);
                 imap->OpenFolder(L"INBOX");
                 delete imap->FetchMessage(0);
             }
             catch (const vmime::exception&)
             {
                 // A wrong password: the session still holds it.
             }
             return [imap]() mutable { imap.reset(); };
         }},
        {"cPop3",
         [](const std::string& password) -> std::function<void()> {
             auto pop3 = std::make_shared<cPop3>(L"127.0.0.1", 0, kTlsFromStart, false,
                                                 IDR_ROOT_CA);
             pop3->SetCredentials(Wide(kUser).c_str(), Wide(password).c_str());
             // The exception is swallowed so that the destroyer is returned after a refused login
             // too, and both passwords go through the same check.
             try
             {
                 delete pop3->FetchMessage(0);
             }
             catch (const vmime::exception&)
             {
             }
             return [pop3]() mutable { pop3.reset(); };
         }},
        {"cSmtp",
         [](const std::string& password) -> std::function<void()> {
             auto smtp = std::make_shared<cSmtp>(L"127.0.0.1", 0, kTlsFromStart, false,
                                                 IDR_ROOT_CA);
             smtp->SetCredentials(Wide(kUser).c_str(), Wide(password).c_str());
             try
             {
                 // The builder lives inside the try block, so it is gone before the watch starts
                 // and its memory does not enter the counts.
                 cEmailBuilder builder(L"user11@localhost", L"secrets test", IDR_MIME_TYPES);
                 builder.AddTo(L"user11@localhost");
                 smtp->Send(builder);
             }
             catch (const vmime::exception&)
             {
             }
             return [smtp]() mutable { smtp.reset(); };
         }},
    };
    // Three classes with two passwords each make six runs, each on a new connection object.
    for (const auto& test : cases)
        for (const std::string& password : {PasswordOf(kUser), kWrongPassword})
        {
            SCOPED_TRACE(std::string(test.what) +
                         (password == kWrongPassword ? ", wrong password" : ""));
            std::function<void()> destroy = test.use(password);
            // The order matters: started before `use`, the watch would also search the temporaries
            // of the login; started after `destroy`, it would see nothing. It ends with each pass,
            // before the next one makes its own.
            FreedMemoryWatch watch(password);
            destroy();
            // Shows that the destructor freed something and that the replaced operator delete saw
            // it; otherwise a count of zero below would prove nothing.
            EXPECT_GT(watch.FreedBlocks(), 0u);
            EXPECT_EQ(watch.BlocksHoldingTheSecret(), 0u);
        }
}

} // namespace
} // namespace vandrel::test
