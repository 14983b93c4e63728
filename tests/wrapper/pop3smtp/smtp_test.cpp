/*
 * Sends messages through cSmtp to a test server and checks what arrives by reading user7's INBOX
 * back with cImap. Each test starts from emptied mailboxes, sends, waits with WaitForMessageCount
 * and only then fetches, because the IMAP side sees what was there when it opened INBOX. Failures
 * are checked by exception type and by what did not arrive. Where the session itself matters,
 * TraceCapture is created before the sends and its lines are counted.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>

#include "resources/resource_ids.h"
#include "tests/support/test_environment.h"
#include "tests/wrapper/core/trace_capture.h"
#include "tests/wrapper/pop3smtp/mail_fixture.h"
#include "wrapper/email_builder.h"
#include "wrapper/imap.h"
#include "wrapper/mime/mime_types.h"
#include "wrapper/smtp.h"

namespace vandrel::test {
namespace {

using vmime::wrapper::cEmailBuilder;
using vmime::wrapper::cEmailParser;
using vmime::wrapper::cImap;
using vmime::wrapper::cSmtp;
using vmime::wrapper::IDR_ROOT_CA;

// The bytes of a literal, zero bytes included.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    // The explicit length keeps zero bytes inside the literal, and the minus one drops the
    // terminator: "a\0b" has N = 4 and gives 3 bytes.
    return std::string(literal, N - 1);
}

// A hex escape runs on over following hex digits, so the character after one must not be one: here
// 'p' follows \x02, and in kReport a blank follows \xff.
const std::string kPicture = Bytes("\x89PNG\r\n\x1a\n\0\x01\x02picture");
const std::string kReport = Bytes("%PDF-1.4\n\xe2\xe3\xcf\xd3\n\0\xff report");

// The messages that reached the user's INBOX, read back over IMAP, in arrival order.
std::vector<std::unique_ptr<cEmailParser>> ReadBack(cImap& imap)
{
    std::vector<std::unique_ptr<cEmailParser>> messages;
    for (int index = 0; index < imap.GetMessageCount(); ++index)
    {
        messages.emplace_back(imap.FetchMessage(index));
    }
    return messages;
}

class SmtpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests expect absolute counts, such as 1 after the first send, so leftovers of an
        // earlier test would break them. user6 is emptied too because it receives the Cc copies.
        ClearMailbox(kUser6);
        ClearMailbox(kUser7);
        m_imap = std::make_unique<cImap>(kServer, 993, 1, false, IDR_ROOT_CA);
        m_imap->SetCredentials(L"user7", L"pass7");
    }

    void TearDown() override { m_imap->Close(); }

    // A message to user7 (and a copy to user6) with every kind of content.
    std::unique_ptr<cEmailBuilder> FullMessage(const std::wstring& subject)
    {
        auto builder = std::make_unique<cEmailBuilder>(L"Absender \u00d6 <user6@localhost>",
                                                       subject.c_str(),
                                                       vmime::wrapper::IDR_MIME_TYPES);
        builder->AddTo(L"Empf\u00e4nger <user7@localhost>");
        builder->AddCc(L"user6@localhost");
        builder->SetPlainText(L"Sch\u00f6ne Gr\u00fc\u00dfe\r\nZeile 2\r\n");
        builder->SetHtmlText(L"<p>Sch\u00f6ne Gr\u00fc\u00dfe</p><img src=\"cid:logo@vandrel\">");
        // The empty type makes the builder look it up by extension, which is why image/png is
        // expected on arrival. The id is given without "cid:", as the HTML text adds that prefix.
        builder->AddEmbeddedObject(m_files.Write("logo.png", kPicture).c_str(), L"",
                                   L"logo@vandrel");
        // The display name differs from the file's name, so the check shows which one was sent.
        // The file must stay in place until Send, since its content is read when the message is
        // generated.
        builder->AddAttachment(m_files.Write("report.pdf", kReport).c_str(), L"",
                               L"Bericht \u00fc.pdf");
        builder->SetHeader(cEmailBuilder::Organization, L"Vandrel \u00d6l");
        return builder;
    }

    // Sends a plain message over port 25 and waits for it: what arrived before it arrived
    // before this one.
    void SendMarker()
    {
        cEmailBuilder marker(L"user6@localhost", L"marker", vmime::wrapper::IDR_MIME_TYPES);
        marker.AddTo(L"user7@localhost");
        cSmtp(kServer, 25, 0, false, IDR_ROOT_CA).Send(marker);
    }

    static void ExpectFullMessage(cEmailParser& message, const std::wstring& subject)
    {
        EXPECT_EQ(message.GetSubject(), subject);
        std::wstring name;
        EXPECT_EQ(message.GetFrom(&name), L"user6@localhost");
        // ParseMailbox keeps the blank before '<' in the name; the name read back is expected
        // without it.
        EXPECT_EQ(name, L"Absender \u00d6");
        std::vector<std::wstring> addresses, names;
        message.GetTo(&addresses, &names);
        EXPECT_EQ(addresses, std::vector<std::wstring>{L"user7@localhost"});
        EXPECT_EQ(names, std::vector<std::wstring>{L"Empf\u00e4nger"});
        // Emptied so that the vector holds the Cc addresses alone, however GetCc fills it.
        addresses.clear();
        message.GetCc(&addresses, nullptr);
        EXPECT_EQ(addresses, std::vector<std::wstring>{L"user6@localhost"});
        EXPECT_EQ(message.GetOrganization(), L"Vandrel \u00d6l");
        // FullMessage sets no User-Agent, so this is the library's own name and version from
        // ApplyOptionalHeaders.
        EXPECT_EQ(message.GetUserAgent(), L"vmime 0.9.2");
        EXPECT_EQ(message.GetPlainText(), L"Sch\u00f6ne Gr\u00fc\u00dfe\r\nZeile 2\r\n");
        EXPECT_EQ(message.GetHtmlText(),
                  L"<p>Sch\u00f6ne Gr\u00fc\u00dfe</p><img src=\"cid:logo@vandrel\">");

        std::wstring id, type;
        std::string data;
        // A failed ASSERT leaves this function only; the calling test carries on. It guards the
        // index 0 access below.
        ASSERT_EQ(message.GetEmbeddedObjectCount(), 1);
        ASSERT_TRUE(message.GetEmbeddedObjectAt(0, id, type, data));
        EXPECT_EQ(id, L"logo@vandrel");
        EXPECT_EQ(type, L"image/png");
        // Comparing all bytes shows a cut at the zero byte or a changed line ending.
        EXPECT_EQ(data, kPicture);

        ASSERT_EQ(message.GetAttachmentCount(), 1);
        ASSERT_TRUE(message.GetAttachmentAt(0, name, type, data));
        EXPECT_EQ(name, L"Bericht \u00fc.pdf");
        EXPECT_EQ(type, L"application/pdf");
        EXPECT_EQ(data, kReport);
    }

    ScratchFiles m_files;
    std::unique_ptr<cImap> m_imap;
};

TEST_F(SmtpTest, SendsInEverySecurityMode)
{
    struct SendCase
    {
        const char* label;
        unsigned short port;
        int mode;
        bool login;
    };
    // Port 0 leaves the choice of port to cSmtp according to the mode, so modes 1 and 3 are each
    // tried with an explicit port and with the default.
    const SendCase cases[] = {
        {"plain on 25 without login", 25, 0, false},
        {"STARTTLS when offered, default port", 0, 2, false},
        {"STARTTLS required, port 0 is 587", 0, 3, true},
        {"STARTTLS required on 587", 587, 3, true},
        {"TLS from the start on 465", 465, 1, true},
        {"TLS from the start, default port", 0, 1, true},
    };
    // The mailbox is not emptied between cases, so the expected count grows: 1 after the first
    // case, 6 after the last.
    int sent = 0;
    for (const SendCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The label makes each subject unique, so a message of an earlier case cannot pass for
        // this one.
        const std::wstring subject = L"Gr\u00fc\u00dfe \u00fcber " + Wide(c.label);
        cSmtp smtp(kServer, c.port, c.mode, false, IDR_ROOT_CA);
        if (c.login)
        {
            smtp.SetCredentials(L"user6", L"pass6");
        }
        smtp.Send(*FullMessage(subject));
        ++sent;
        ASSERT_EQ(WaitForMessageCount(kUser7, sent), sent);
        m_imap->Close(); // the count of a connection stays as it was when it opened INBOX
        // Fetching after Close opens INBOX anew, with the credentials from SetUp.
        std::vector<std::unique_ptr<cEmailParser>> messages = ReadBack(*m_imap);
        ASSERT_EQ(messages.size(), static_cast<size_t>(sent));
        ExpectFullMessage(*messages.back(), subject);
    }
}

TEST_F(SmtpTest, BlindCopyReachesRecipientWithoutBccField)
{
    cEmailBuilder builder(L"user6@localhost", L"blind", vmime::wrapper::IDR_MIME_TYPES);
    builder.AddTo(L"user6@localhost");
    // user7 appears in Bcc alone, so arrival there proves that the blind recipient was passed to
    // the server although the header does not name it.
    builder.AddBcc(L"Hidden <user7@localhost>");
    builder.SetPlainText(L"for user7's eyes\r\n");
    cSmtp(kServer, 25, 0, false, IDR_ROOT_CA).Send(builder);
    ASSERT_EQ(WaitForMessageCount(kUser7, 1), 1);
    std::vector<std::unique_ptr<cEmailParser>> messages = ReadBack(*m_imap);
    ASSERT_EQ(messages.size(), 1u);
    std::vector<std::wstring> to;
    messages[0]->GetTo(&to, nullptr);
    EXPECT_EQ(to, std::vector<std::wstring>{L"user6@localhost"});
    EXPECT_EQ(messages[0]->GetSource().find(L"Bcc:"), std::wstring::npos);
    EXPECT_EQ(messages[0]->GetPlainText(), L"for user7's eyes\r\n");
}

TEST_F(SmtpTest, FailedSendDeliversNothing)
{
    TraceCapture trace;
    cSmtp wrongPassword(kServer, 0, 3, false, IDR_ROOT_CA);
    wrongPassword.SetCredentials(L"user6", L"wrong");
    // The message is addressed to user7, so a wrongly delivered one would show up in the mailbox
    // read below.
    EXPECT_THROW(wrongPassword.Send(*FullMessage(L"wrong password")),
                 vmime::exceptions::authentication_error);

    // A builder that cannot build fails once the connection is open.
    cEmailBuilder noRecipient(L"user6@localhost", L"nobody", vmime::wrapper::IDR_MIME_TYPES);
    cSmtp smtp(kServer, 25, 0, false, IDR_ROOT_CA);
    // The trace already holds 220 lines from the first attempt, so only the increase counts. One
    // more line means that the second Send connected and was greeted before it failed.
    const size_t greetingsBefore = trace.LinesStartingWith("SMTP read < \"220").size();
    EXPECT_THROW(smtp.Send(noRecipient), vmime::exceptions::no_recipient);
    EXPECT_EQ(trace.LinesStartingWith("SMTP read < \"220").size(), greetingsBefore + 1);

    // Absence cannot be waited for, so a message that must arrive is sent last; finding it alone
    // shows that neither failed send delivered anything.
    SendMarker();
    ASSERT_EQ(WaitForMessageCount(kUser7, 1), 1);
    std::vector<std::unique_ptr<cEmailParser>> messages = ReadBack(*m_imap);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->GetSubject(), L"marker");
}

TEST_F(SmtpTest, EverySendIsItsOwnSession)
{
    TraceCapture trace;
    cSmtp smtp(kServer, 25, 0, false, IDR_ROOT_CA);
    cEmailBuilder builder(L"user6@localhost", L"twice", vmime::wrapper::IDR_MIME_TYPES);
    builder.AddTo(L"user7@localhost");
    // The same cSmtp and builder serve both sends; two lines of each kind below show that nothing
    // of the first session was reused.
    smtp.Send(builder);
    smtp.Send(builder);
    EXPECT_EQ(trace.LinesStartingWith("SMTP Using vmime 0.9.2").size(), 2u);
    EXPECT_EQ(trace.LinesStartingWith("SMTP Message transfer starting.").size(), 2u);
    // The prefix ends at the bracket because the text after it may vary.
    EXPECT_EQ(trace.LinesStartingWith("SMTP Message transfer finished. (").size(), 2u);
    EXPECT_EQ(WaitForMessageCount(kUser7, 2), 2);
}

} // namespace
} // namespace vandrel::test
