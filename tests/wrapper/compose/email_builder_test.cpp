#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>
#include <vmime/mailboxList.hpp>
#include <vmime/messageParser.hpp>
#include <vmime/utility/outputStreamStringAdapter.hpp>

#include "tests/wrapper/compose/compose_fixture.h"
#include "wrapper/email_builder.h"
#include "wrapper/mime/mime_types.h"
#include "wrapper/text_conversion.h"

namespace vandrel::test {
namespace {

using vmime::wrapper::cEmailBuilder;

// Both texts are compared with the whole result of ErrorOf. As they lack the "library: " prefix,
// they also demand an exception that is not one of the mail library's own.
const char kHtmlTooLate[] = "SetHtmlText() must be called before BuildMessage() / Generate().";
const char kEmbedTooLate[] =
    "AddEmbeddedObject() must be called before BuildMessage() / Generate().";

// The counterpart of DecodedBody for the content handlers that the parser returns: extract()
// undoes the transfer encoding, so the result can be compared with the bytes that were put into
// the file.
std::string ContentText(const vmime::contentHandler& content)
{
    std::string bytes;
    vmime::utility::outputStreamStringAdapter out(bytes);
    content.extract(out);
    out.flush();
    return bytes;
}

class EmailBuilderTest : public ComposeTest
{
protected:
    void SetUp() override
    {
        // The base call creates m_builder, so it has to come before the recipient is added.
        ComposeTest::SetUp();
        m_builder->AddTo(L"Reader <reader@example.org>");
    }

    // To be called after a build without HTML text, when both calls that need an HTML part must
    // throw. The embedded object gets an existing file, a known extension and an id of the minimum
    // three characters, so that nothing but the mode can be the reason for the refusal.
    void ExpectPlainOnlyMode()
    {
        EXPECT_EQ(ErrorOf([&] { m_builder->SetHtmlText(L"<p>late</p>"); }), kHtmlTooLate);
        const std::wstring picture = WriteFile("late.png", "png");
        EXPECT_EQ(ErrorOf([&] { m_builder->AddEmbeddedObject(picture.c_str(), L"", L"abc"); }),
                  kEmbedTooLate);
    }
};

TEST_F(EmailBuilderTest, BuildWithoutHtmlTextSwitchesToPlainOnly)
{
    const std::vector<const wchar_t*> htmlTextCases[] = {
        {},                       // no HTML text at all
        {L"<p>dropped</p>", L""}, // the last HTML text is empty
    };
    for (const auto& htmlTexts : htmlTextCases)
    {
        SCOPED_TRACE(htmlTexts.size());
        m_builder = std::make_unique<cEmailBuilder>(L"sender@example.org", L"Subject",
                                                    vmime::wrapper::IDR_MIME_TYPES);
        m_builder->AddTo(L"reader@example.org");
        for (const wchar_t* html : htmlTexts)
        {
            m_builder->SetHtmlText(html);
        }
        m_builder->SetPlainText(L"just text");
        vmime::shared_ptr<vmime::message> message = GenerateAndParse();
        EXPECT_EQ(ContentTypeOf(*message), "text/plain");
        EXPECT_EQ(DecodedBody(*message), "just text");
        ExpectPlainOnlyMode();
    }
}

TEST_F(EmailBuilderTest, HtmlWithPlainTextIsAlternative)
{
    m_builder->SetHtmlText(L"<p>rich</p>");
    m_builder->SetPlainText(L"plain");
    vmime::shared_ptr<vmime::message> message = GenerateAndParse();
    // These two checks stop the test on failure, because getPartAt below relies on a multipart
    // body with two parts.
    ASSERT_EQ(ContentTypeOf(*message), "multipart/alternative");
    ASSERT_EQ(message->getBody()->getPartCount(), 2u);
    // In multipart/alternative the preferred form comes last, so the plain text has to stand
    // before the HTML text.
    EXPECT_EQ(ContentTypeOf(*message->getBody()->getPartAt(0)), "text/plain");
    EXPECT_EQ(DecodedBody(*message->getBody()->getPartAt(0)), "plain");
    EXPECT_EQ(ContentTypeOf(*message->getBody()->getPartAt(1)), "text/html");
    EXPECT_EQ(DecodedBody(*message->getBody()->getPartAt(1)), "<p>rich</p>");

    // The builder stays in HTML mode: later texts change later builds.
    m_builder->SetHtmlText(L"<p>second</p>");
    // An empty plain text takes the alternative away. With one text left, the next message is
    // plain text/html without a multipart wrapper.
    m_builder->SetPlainText(L"");
    message = GenerateAndParse();
    EXPECT_EQ(ContentTypeOf(*message), "text/html");
    EXPECT_EQ(DecodedBody(*message), "<p>second</p>");
}

TEST_F(EmailBuilderTest, EmbeddedObjectsGoWithHtmlIntoRelatedPart)
{
    // The text refers to both ids used below; the parser would not report an object that no "cid:"
    // link names.
    m_builder->SetHtmlText(L"<img src=\"cid:logo.1@example.org\"><img src=\"cid:chart_2-x\">");
    // The length is given because the content has a zero byte: 0x89, "PNG", 0 and 1 make 6 bytes,
    // and without it the string would end after 4.
    const std::wstring logo = WriteFile("logo.png", std::string("\x89PNG\0\x01", 6));
    m_builder->AddEmbeddedObject(logo.c_str(), L"", L"logo.1@example.org");
    const std::wstring chart = WriteFile("chart.bin", "chart");
    // The extension says nothing of a picture here; the given type has to reach the message as it
    // is.
    m_builder->AddEmbeddedObject(chart.c_str(), L"image/gif", L"chart_2-x");

    vmime::shared_ptr<vmime::message> message = GenerateAndParse();
    EXPECT_EQ(ContentTypeOf(*message), "multipart/related");
    vmime::messageParser parser(message);
    auto html = HtmlPartOf(parser);
    ASSERT_TRUE(html);
    ASSERT_EQ(html->getObjectCount(), 2u);
    EXPECT_EQ(html->getObjectAt(0)->getId(), "logo.1@example.org");
    EXPECT_EQ(TypeText(html->getObjectAt(0)->getType()), "image/png");
    EXPECT_EQ(ContentText(*html->getObjectAt(0)->getData()), std::string("\x89PNG\0\x01", 6));
    EXPECT_EQ(html->getObjectAt(1)->getId(), "chart_2-x");
    EXPECT_EQ(TypeText(html->getObjectAt(1)->getType()), "image/gif");
}

TEST_F(EmailBuilderTest, AttachmentsFollowTextInMixedBody)
{
    m_builder->SetHtmlText(L"<p>see attachments</p>");
    m_builder->SetPlainText(L"see attachments");
    // Type and name are left empty, so both must be derived from the path; the second attachment
    // below gives both itself.
    const std::wstring notes = WriteFile("notes.txt", "line 1\nline 2\n");
    m_builder->AddAttachment(notes.c_str(), L"", L"");
    // Three bytes, with a zero first and one beyond ASCII, show that the content passes through
    // text generation and parsing unchanged.
    const std::wstring data = WriteFile("data.bin", std::string("\0\xff\x10", 3));
    m_builder->AddAttachment(data.c_str(), L"application/x-own", L"Daten \u00fc.bin");

    vmime::shared_ptr<vmime::message> message = GenerateAndParse();
    EXPECT_EQ(ContentTypeOf(*message), "multipart/mixed");
    vmime::messageParser parser(message);
    // The plain and the HTML form count as text parts. notes.txt is text/plain too, but must be
    // listed as an attachment and not as a third text.
    EXPECT_EQ(parser.getTextPartCount(), 2u);
    ASSERT_EQ(parser.getAttachmentCount(), 2u);
    // Without a display name the file is offered under the last component of its path.
    EXPECT_EQ(parser.getAttachmentAt(0)->getName().getBuffer(), "notes.txt");
    EXPECT_EQ(TypeText(parser.getAttachmentAt(0)->getType()), "text/plain");
    EXPECT_EQ(ContentText(*parser.getAttachmentAt(0)->getData()), "line 1\nline 2\n");
    // A name beyond ASCII is converted to UTF-8 before the comparison, as its raw buffer depends
    // on the charset it was encoded in.
    EXPECT_EQ(parser.getAttachmentAt(1)->getName().getConvertedText(vmime::charset("utf-8")),
              u8"Daten \u00fc.bin");
    EXPECT_EQ(TypeText(parser.getAttachmentAt(1)->getType()), "application/x-own");
    EXPECT_EQ(ContentText(*parser.getAttachmentAt(1)->getData()), std::string("\0\xff\x10", 3));
}

// Works in another directory while it lives; the scratch directory goes at tear-down, and
// later tests must not find themselves in a deleted directory.
class WorkingDirectory
{
public:
    explicit WorkingDirectory(const std::string& dir) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

TEST_F(EmailBuilderTest, RefusesBareFileNameWithoutDisplayName)
{
    WriteFile("bare.txt", "x");
    const WorkingDirectory inScratch(m_dir);
    EXPECT_EQ(ErrorOf([&] { m_builder->AddAttachment(L"bare.txt", L"", L""); }),
              "A full path must be specified.");
    m_builder->AddAttachment(L"bare.txt", L"", L"named.txt");
    vmime::messageParser parser(m_builder->BuildMessage());
    ASSERT_EQ(parser.getAttachmentCount(), 1u);
    EXPECT_EQ(parser.getAttachmentAt(0)->getName().getBuffer(), "named.txt");
}

// Each call has one reason to fail: the directory comes with a type, so no extension is needed,
// and data.unknownext exists, so only the search for its type can fail. The build afterwards must
// still succeed.
TEST_F(EmailBuilderTest, FailedAttachmentAddsNothing)
{
    // A directory is no file to attach; an unknown extension has no type.
    EXPECT_THROW(m_builder->AddAttachment(vmime::wrapper::Utf8ToWide(m_dir).c_str(),
                                          L"inode/directory", L"dir"),
                 vmime::exceptions::open_file_error);
    const std::wstring unknown = WriteFile("data.unknownext", "x");
    EXPECT_THROW(m_builder->AddAttachment(unknown.c_str(), L"", L""), std::runtime_error);
    vmime::messageParser parser(m_builder->BuildMessage());
    EXPECT_EQ(parser.getAttachmentCount(), 0u);
}

TEST_F(EmailBuilderTest, NoRecipientFailsAndLeavesPlainOnlyMode)
{
    cEmailBuilder builder(L"sender@example.org", L"nobody", vmime::wrapper::IDR_MIME_TYPES);
    EXPECT_EQ(ErrorOf([&] { builder.BuildMessage(); }), "library: No recipient specified.");
    m_builder = std::make_unique<cEmailBuilder>(L"sender@example.org", L"nobody",
                                                vmime::wrapper::IDR_MIME_TYPES);
    EXPECT_THROW(m_builder->Generate(), vmime::exceptions::no_recipient);
    ExpectPlainOnlyMode();
}

TEST_F(EmailBuilderTest, EachRecipientListGetsItsAddresses)
{
    m_builder->AddTo(L"second@example.org");
    m_builder->AddCc(L"Copy <cc@example.org>");
    m_builder->AddBcc(L"<hidden@example.org>");
    vmime::shared_ptr<vmime::message> message = m_builder->BuildMessage();
    vmime::shared_ptr<vmime::header> header = message->getHeader();
    // An address list may hold groups as well as single mailboxes; toMailboxList() flattens it so
    // that entries can be counted and indexed.
    auto to = header->findFieldValue<vmime::addressList>(vmime::fields::TO)->toMailboxList();
    ASSERT_EQ(to->getMailboxCount(), 2u);
    EXPECT_EQ(to->getMailboxAt(0)->getEmail().toString(), "reader@example.org");
    EXPECT_EQ(to->getMailboxAt(1)->getEmail().toString(), "second@example.org");
    auto cc = header->findFieldValue<vmime::addressList>(vmime::fields::CC)->toMailboxList();
    ASSERT_EQ(cc->getMailboxCount(), 1u);
    EXPECT_EQ(NameOf(*cc->getMailboxAt(0)), "Copy");
    // The built message names the Bcc recipients in a header field, just like the To and Cc ones.
    auto bcc = header->findFieldValue<vmime::addressList>(vmime::fields::BCC)->toMailboxList();
    ASSERT_EQ(bcc->getMailboxCount(), 1u);
    EXPECT_EQ(bcc->getMailboxAt(0)->getEmail().toString(), "hidden@example.org");
    auto from = header->findFieldValue<vmime::mailbox>(vmime::fields::FROM);
    EXPECT_EQ(from->getEmail().toString(), "sender@example.org");
}

TEST_F(EmailBuilderTest, OptionalHeadersFillTheirFields)
{
    // No header has been set yet, so this message shows the defaults: a User-Agent is present, an
    // Organization is not. It also puts the builder into plain-only mode, which must not keep
    // SetHeader from working below.
    vmime::shared_ptr<vmime::message> message = GenerateAndParse();
    EXPECT_EQ(TextField(*message, "User-Agent"), "vmime 0.9.2");
    EXPECT_EQ(FieldCount(*message, "Organization"), 0u);

    m_builder->SetHeader(cEmailBuilder::UserAgent, L"Composer 7");
    m_builder->SetHeader(cEmailBuilder::Organization, L"\u00d6l & Co");
    m_builder->SetHeader(cEmailBuilder::ReplyTo, L"Back <back@example.org>");
    m_builder->SetHeader(cEmailBuilder::ReturnPath, L"<bounce@example.org>");
    m_builder->SetHeader(4, L"ignored");
    message = GenerateAndParse();
    // The count shows that the new value replaces the default instead of adding a second field.
    EXPECT_EQ(FieldCount(*message, "User-Agent"), 1u);
    EXPECT_EQ(TextField(*message, "User-Agent"), "Composer 7");
    EXPECT_EQ(TextField(*message, "Organization"), u8"\u00d6l & Co");
    auto replyTo = message->getHeader()->findFieldValue<vmime::mailbox>("Reply-To");
    ASSERT_TRUE(replyTo);
    EXPECT_EQ(replyTo->getEmail().toString(), "back@example.org");
    // This field is compared in its written form, angle brackets included.
    EXPECT_EQ(message->getHeader()->findField("Return-Path")->getValue()->generate(),
              "<bounce@example.org>");

    // An empty value unsets the field again.
    m_builder->SetHeader(cEmailBuilder::Organization, L"");
    EXPECT_EQ(FieldCount(*GenerateAndParse(), "Organization"), 0u);
}

TEST_F(EmailBuilderTest, NonAsciiTextsRoundTrip)
{
    // The euro sign here and the dash in the plain text do not exist in ISO-8859-1, so the texts
    // survive only in a wider charset.
    m_builder = std::make_unique<cEmailBuilder>(L"J\u00f6rg <joerg@example.org>",
                                                L"Gr\u00fc\u00dfe aus K\u00f6ln \u20ac",
                                                vmime::wrapper::IDR_MIME_TYPES);
    m_builder->AddTo(L"\u00c5sa <asa@example.org>");
    m_builder->SetPlainText(L"Sch\u00f6ne Gr\u00fc\u00dfe \u2013 bis bald");
    m_builder->SetHtmlText(L"<p>Sch\u00f6ne Gr\u00fc\u00dfe</p>");

    vmime::shared_ptr<vmime::message> message = GenerateAndParse();
    EXPECT_EQ(TextField(*message, "Subject"), u8"Gr\u00fc\u00dfe aus K\u00f6ln \u20ac");
    auto from = message->getHeader()->findFieldValue<vmime::mailbox>(vmime::fields::FROM);
    EXPECT_EQ(NameOf(*from), u8"J\u00f6rg");
    vmime::messageParser parser(message);
    auto html = HtmlPartOf(parser);
    ASSERT_TRUE(html);
    EXPECT_EQ(html->getCharset().getName(), "utf-8");
    // ContentText undoes the transfer encoding only; the bytes are still in the charset of the
    // part and need that charset to become wide text. The HTML part also carries the plain
    // alternative.
    EXPECT_EQ(vmime::wrapper::CharsetToWide(ContentText(*html->getPlainText()), html->getCharset()),
              L"Sch\u00f6ne Gr\u00fc\u00dfe \u2013 bis bald");
    EXPECT_EQ(vmime::wrapper::CharsetToWide(ContentText(*html->getText()), html->getCharset()),
              L"<p>Sch\u00f6ne Gr\u00fc\u00dfe</p>");
}

TEST_F(EmailBuilderTest, EveryGenerateBuildsWholeMessageAnew)
{
    const std::wstring notes = WriteFile("notes.txt", "attached text");
    m_builder->AddAttachment(notes.c_str(), L"", L"");
    m_builder->SetPlainText(L"first");
    const std::wstring first = m_builder->Generate();
    m_builder->SetPlainText(L"second");
    const std::wstring second = m_builder->Generate();
    for (const std::wstring* text : {&first, &second})
    {
        auto message = vmime::make_shared<vmime::message>();
        message->parse(vmime::wrapper::WideToUtf8(*text));
        vmime::messageParser parser(message);
        ASSERT_EQ(parser.getAttachmentCount(), 1u);
        // The file is read again for every message.
        EXPECT_EQ(ContentText(*parser.getAttachmentAt(0)->getData()), "attached text");
    }
    EXPECT_NE(first.find(L"Date: "), std::wstring::npos);
    EXPECT_NE(first, second);
}

} // namespace
} // namespace vandrel::test
