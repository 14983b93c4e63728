// A fetched message read through cEmailParser, against messages stored in Dovecot: header fields
// from the fetched header, bodies and parts from the one download.
#include <gtest/gtest.h>

#include <vmime/exception.hpp>

#include "tests/support/test_environment.h"
#include "tests/wrapper/imap/imap_fixture.h"
#include "tests/wrapper/imap/message_files.h"
#include "wrapper/abort_switch.h"

namespace vmime::wrapper::test {
namespace {

using Strings = std::vector<std::wstring>;

// The corpus of user4's INBOX, one file per position.
const char* const kCorpus[] = {
    "addresses-latin1.eml",
    "no-from-no-date.eml",
    "html-first-latin1-alternative.eml",
    "html-then-plain.eml",
    "html-embedded-unnamed-attachment.eml",
    "attachment-only.eml",
    "calendar-attachment.eml",
};
enum Position
{
    kAddresses,
    kNoFromNoDate,
    kHtmlFirstLatin1Alternative,
    kHtmlThenPlain,
    kHtmlEmbedded,
    kAttachmentOnly,
    kCalendarAttachment, // a text part of a type the library has no text class for
};

class FetchedMessage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::vector<std::string> messages;
        for (const char* file : kCorpus)
        {
            messages.push_back(ReadMessageFile(file));
        }
        FillMailbox("user4", messages);
        s_imap = NewImap("user4").release();
        s_imap->OpenFolder(L"INBOX");
    }

    static void TearDownTestSuite()
    {
        delete s_imap;
        s_imap = nullptr;
    }

    // Fetches anew on each call, so no test sees a download made by another. The check is an
    // EXPECT because GoogleTest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    static std::unique_ptr<cEmailParser> At(Position position)
    {
        auto message = Fetch(*s_imap, position);
        EXPECT_TRUE(message) << "no message at " << position;
        return message;
    }

    static cImap* s_imap;
};

cImap* FetchedMessage::s_imap = nullptr;

struct HeaderCase
{
    Position position;
    std::wstring from;
    std::wstring fromName;
    Strings to;
    Strings toNames;
    std::wstring subject;
};

TEST_F(FetchedMessage, HeaderFieldsAndTheirMissingFieldRules)
{
    const HeaderCase cases[] = {
        // A group contributes its members where it stands; its own name adds no entry.
        {kAddresses,
         L"alice@example.org",
         L"Alice Example",
         {L"ann@example.org", L"bob@example.org", L"carl@example.org"},
         {L"Ann One", L"", L"Carl"},
         L"Quarterly figures"},
        // Encoded words in two charsets make one subject.
        {kNoFromNoDate, L"", L"", {L"dave@example.org"}, {L""}, L"Gr\u00FC\u00DFe aus K\u00F6ln"},
        {kHtmlFirstLatin1Alternative,
         L"shop@example.org",
         L"",
         {L"customer@example.org"},
         {L""},
         L"Offer"},
    };
    for (const HeaderCase& c : cases)
    {
        SCOPED_TRACE(kCorpus[c.position]);
        const auto message = At(c.position);
        std::wstring name = L"earlier content";
        EXPECT_EQ(message->GetFrom(&name), c.from);
        EXPECT_EQ(name, c.fromName);
        Strings to{L"kept"}, toNames{L"kept"};
        message->GetTo(&to, &toNames);
        Strings expectedTo{L"kept"}, expectedNames{L"kept"};
        expectedTo.insert(expectedTo.end(), c.to.begin(), c.to.end());
        expectedNames.insert(expectedNames.end(), c.toNames.begin(), c.toNames.end());
        EXPECT_EQ(to, expectedTo);
        EXPECT_EQ(toNames, expectedNames);
        // No message of the corpus has a Cc field.
        Strings cc{L"kept"}, ccNames;
        message->GetCc(&cc, &ccNames);
        EXPECT_EQ(cc, Strings{L"kept"});
        EXPECT_TRUE(ccNames.empty());
        EXPECT_EQ(message->GetSubject(), c.subject);
        EXPECT_EQ(message->GetIndex(), static_cast<int>(c.position));
    }
}

TEST_F(FetchedMessage, FurtherFieldsIdentityAndRepeatedCalls)
{
    const auto message = At(kAddresses);
    // Reused across the calls below. The sender has no name and must leave it empty, and the reply
    // address then fills it.
    std::wstring name;
    EXPECT_EQ(message->GetSender(&name), L"sender@example.org");
    EXPECT_EQ(name, L"");
    EXPECT_EQ(message->GetReplyTo(&name), L"replies@example.org");
    EXPECT_EQ(name, L"Replies");
    EXPECT_EQ(message->GetReplyTo(nullptr), L"replies@example.org");
    // Found although the message writes the field name in capitals.
    EXPECT_EQ(message->GetSubject(), L"Quarterly figures");
    EXPECT_EQ(message->GetOrganization(), L"Example Org");
    EXPECT_EQ(message->GetUserAgent(), L"Fixture Writer 1.0");

    const auto date = message->GetDate();
    // The date is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(date);
    EXPECT_EQ(date->getYear(), 2015);
    EXPECT_EQ(date->getMonth(), 3);
    EXPECT_EQ(date->getDay(), 3);
    EXPECT_EQ(date->getHour(), 14);
    EXPECT_EQ(date->getMinute(), 25);
    EXPECT_EQ(date->getSecond(), 36);
    // The zone is an offset in minutes, so 60 means one hour ahead of UTC.
    EXPECT_EQ(date->getZone(), 60);
    // A message without a Date field gives an empty result, not a substitute date.
    EXPECT_FALSE(At(kNoFromNoDate)->GetDate());

    // The size is that of the stored message in bytes, header included.
    EXPECT_EQ(message->GetSize(), static_cast<int>(ReadMessageFile(kCorpus[kAddresses]).size()));
    const std::wstring uid = message->GetUid();
    EXPECT_FALSE(uid.empty());
    EXPECT_EQ(uid.find_first_not_of(L"0123456789"), std::wstring::npos) << uid;
    EXPECT_NE(At(kNoFromNoDate)->GetUid(), uid);

    // Each call appends afresh; either vector may be left out.
    Strings addresses, names;
    message->GetTo(&addresses, nullptr);
    message->GetTo(&addresses, nullptr);
    message->GetTo(nullptr, &names);
    // Two calls with three recipients each give six entries, and index 3 is where the second run
    // starts.
    EXPECT_EQ(addresses.size(), 6u);
    EXPECT_EQ(addresses[3], L"ann@example.org");
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(names, (Strings{L"Ann One", L"", L"Carl"}));
}

struct BodyCase
{
    Position position;
    std::wstring plain;
    std::wstring html;
    int embeddedObjects;
    int attachments;
};

TEST_F(FetchedMessage, BodiesFromTheFirstPlainOrHtmlPart)
{
    const BodyCase cases[] = {
        {kAddresses, L"Prix r\u00E9duit, \u00E9t\u00E9 2015.\r\n", L"", 0, 0},
        {kNoFromNoDate, L"Nobody sent this.\r\n", L"", 0, 0},
        // The plain alternative is decoded with its own charset, not the HTML part's.
        {kHtmlFirstLatin1Alternative, L"Prix r\u00E9duit", L"<p>Prix r\u00E9duit</p>", 0, 0},
        // An HTML part without alternative decides although a plain part follows.
        {kHtmlThenPlain, L"", L"<p>Only HTML here</p>", 0, 0},
        {kHtmlEmbedded, L"Two pictures",
         L"<p>Two pictures <img src=\"cid:logo@example.org\"> "
         L"<img src=\"cid:photo@example.org\"></p>",
         2, 1},
        {kAttachmentOnly, L"", L"", 0, 1},
        // Only the text that cannot be shown is dropped; the attachment stays.
        {kCalendarAttachment, L"", L"", 0, 1},
    };
    for (const BodyCase& c : cases)
    {
        SCOPED_TRACE(kCorpus[c.position]);
        const auto message = At(c.position);
        EXPECT_EQ(message->GetPlainText(), c.plain);
        EXPECT_EQ(message->GetHtmlText(), c.html);
        EXPECT_EQ(message->GetEmbeddedObjectCount(), c.embeddedObjects);
        EXPECT_EQ(message->GetAttachmentCount(), c.attachments);
        EXPECT_EQ(message->GetSource(), Wide(ReadMessageFile(kCorpus[c.position])));
    }
}

enum class Reader
{
    kEmbeddedObject,
    kAttachment
};

struct PartCase
{
    Position position;
    Reader reader;
    unsigned int index;
    bool exists;
    // The content ID for an embedded object, the file name for an attachment. It may be empty for
    // a part that exists, as with the unnamed attachment, so only the returned bool tells whether
    // there is a part.
    std::wstring idOrName;
    std::wstring mimeType;
    std::string data;
};

TEST_F(FetchedMessage, EmbeddedObjectsAndAttachmentsWriteAllThreeOutputs)
{
    const PartCase cases[] = {
        {kHtmlEmbedded, Reader::kEmbeddedObject, 0, true, L"logo@example.org", L"image/png",
         std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)},
        {kHtmlEmbedded, Reader::kEmbeddedObject, 1, true, L"photo@example.org", L"image/gif",
         std::string("GIF89a\x01\0\x01\0\0\0\0,", 14)},
        {kHtmlEmbedded, Reader::kEmbeddedObject, 2, false, L"", L"", ""},
        {kAddresses, Reader::kEmbeddedObject, 0, false, L"", L"", ""},
        {kHtmlEmbedded, Reader::kAttachment, 0, true, L"", L"application/octet-stream",
         std::string("\0\x01\x02\x03\xff", 5)},
        {kAttachmentOnly, Reader::kAttachment, 0, true, L"scan.pdf", L"application/pdf",
         "%PDF-1.4\n"},
        {kAttachmentOnly, Reader::kAttachment, 1, false, L"", L"", ""},
        {kCalendarAttachment, Reader::kAttachment, 0, true, L"invite.ics", L"text/calendar",
         "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"},
        {kCalendarAttachment, Reader::kAttachment, 1, false, L"", L"", ""},
        // A caller's -1 seen as unsigned.
        {kAttachmentOnly, Reader::kAttachment, 4294967295u, false, L"", L"", ""},
    };
    for (const PartCase& c : cases)
    {
        SCOPED_TRACE(std::string(kCorpus[c.position]) + " index " + std::to_string(c.index));
        const auto message = At(c.position);
        std::wstring idOrName = L"earlier", mimeType = L"earlier";
        std::string data = "earlier bytes";
        const bool exists = c.reader == Reader::kEmbeddedObject
                                ? message->GetEmbeddedObjectAt(c.index, idOrName, mimeType, data)
                                : message->GetAttachmentAt(c.index, idOrName, mimeType, data);
        EXPECT_EQ(exists, c.exists);
        EXPECT_EQ(idOrName, c.idOrName);
        EXPECT_EQ(mimeType, c.mimeType);
        EXPECT_EQ(data, c.data);
    }
}

// The download: once per object, marking the message seen, and again after a failure.
class MessageDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An earlier session could still write to the raw log, so it must be gone before the
        // mailbox is refilled and the log cleared. From then on the log holds only what this test
        // sends.
        WaitUntilLoggedOut("user5");
        FillMailbox("user5", {SimpleMessage("unread", "first body")});
        vandrel::test::ClearRawlog("user5");
        m_imap = NewImap("user5");
        m_message = Fetch(*m_imap, 0);
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use
        // m_message without checking it.
        ASSERT_TRUE(m_message);
    }

    // Runs even if a test stops while the abort flag is set, which would otherwise cancel the
    // operations of later tests.
    void TearDown() override { SetAbortFlag(false); }

    std::unique_ptr<cImap> m_imap;
    // Declared after m_imap and so destroyed before it: the message goes before the connection it
    // was fetched through.
    std::unique_ptr<cEmailParser> m_message;
};

TEST_F(MessageDownload, HappensOnceAndMarksTheMessageSeen)
{
    // Fetching the header in SetUp() must not mark the message as seen; only the download below
    // does.
    EXPECT_EQ(vandrel::test::MailboxFlags("user5"), std::vector<std::string>{""});
    EXPECT_EQ(m_message->GetPlainText(), L"first body\r\n");
    EXPECT_EQ(vandrel::test::MailboxFlags("user5"), std::vector<std::string>{"\\Seen"});
    EXPECT_EQ(m_message->GetSource(), Wide(SimpleMessage("unread", "first body")));
    EXPECT_EQ(m_message->GetAttachmentCount(), 0);
    m_message.reset();
    m_imap.reset();
    // Three readers ran, yet the body was requested once. Counting after both objects are gone
    // covers the whole session.
    EXPECT_EQ(CountClientLines("user5", "BODY[]"), 1);
}

TEST_F(MessageDownload, ThatWasCancelledIsMadeAgainByTheNextCall)
{
    // Over a plain connection the cancelled request never leaves, so the connection stays
    // usable (over TLS the request still goes out and its answer is left unread).
    m_message.reset();
    // Replaces the connection from SetUp(), whose message was released just before. The mailbox
    // content stays the same.
    m_imap = NewImap("user5", kPlainConnection);
    m_message = Fetch(*m_imap, 0);
    ASSERT_TRUE(m_message);
    AbortOperations();
    EXPECT_THROW(m_message->GetPlainText(), vmime::exceptions::operation_cancelled);
    // The flag stays set until it is cleared, so without this line the second attempt would be
    // cancelled as well.
    SetAbortFlag(false);
    EXPECT_EQ(m_message->GetPlainText(), L"first body\r\n");
    EXPECT_EQ(m_message->GetHtmlText(), L"");
    // Only the second attempt reached the server. A first request that had gone out would make
    // this 2.
    EXPECT_EQ(CountClientLines("user5", "BODY[]"), 1);
}

// Over TLS the cancelled request has gone out, or waits inside the TLS layer, and its answer
// would be read by the next request: the call after the cancel gives the body, or fails
// saying why, and never reads another request's answer; a new connection reads the message.
TEST_F(MessageDownload, ThatWasCancelledOverTlsLeavesTheNextCallOnItsConnectionSound)
{
    AbortOperations();
    EXPECT_THROW(m_message->GetPlainText(), vmime::exceptions::operation_cancelled);
    SetAbortFlag(false);
    for (int call = 0; call < 2; ++call)
    {
        try
        {
            EXPECT_EQ(m_message->GetPlainText(), L"first body\r\n");
        }
        catch (const vmime::exception& failure)
        {
            EXPECT_NE(std::string(failure.what()).find("cancelled before it was done"),
                      std::string::npos)
                << failure.what();
        }
    }
    m_message.reset();
    m_imap = NewImap("user5");
    m_message = Fetch(*m_imap, 0);
    ASSERT_TRUE(m_message);
    EXPECT_EQ(m_message->GetPlainText(), L"first body\r\n");
}

TEST_F(MessageDownload, FailsWhenTheConnectionDropsAndLeavesTheHeaderReadable)
{
    KickUser("user5");
    EXPECT_THROW(m_message->GetPlainText(), vmime::exception);
    // Still not downloaded: the next call goes to the server again rather than serving "".
    EXPECT_THROW(m_message->GetSource(), vmime::exception);
    // The subject comes from the header fetched in SetUp() and needs no connection.
    EXPECT_EQ(m_message->GetSubject(), L"unread");
    // Closing a folder whose connection is gone fails; releasing everything, in the order the
    // engine does it, must still work.
    EXPECT_THROW(m_imap->Close(), vmime::exception);
    m_message.reset();
    m_imap.reset();
}

} // namespace
} // namespace vmime::wrapper::test
