#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>
#include <vmime/messageParser.hpp>

#include "tests/wrapper/compose/compose_fixture.h"
#include "wrapper/text_conversion.h"

namespace vandrel::test {
namespace {

class EmbeddedObjectTest : public ComposeTest
{
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        m_builder->AddTo(L"reader@example.org");
        // The parser finds only the objects that the HTML text refers to.
        m_builder->SetHtmlText(L"<img src=\"cid:abc\"><img src=\"cid:A-z.0@_9\">");
        m_picture = WriteFile("picture.png", "png bytes");
    }

    std::string AddPicture(const wchar_t* id)
    {
        return ErrorOf([&] { m_builder->AddEmbeddedObject(m_picture.c_str(), L"", id); });
    }

    // Gives 0 both for a message without an HTML part and for an HTML part without objects.
    size_t EmbeddedCount()
    {
        vmime::messageParser parser(m_builder->BuildMessage());
        auto html = HtmlPartOf(parser);
        return html ? html->getObjectCount() : 0;
    }

    std::wstring m_picture;
};

TEST_F(EmbeddedObjectTest, ChecksIdsOfObjects)
{
    const std::pair<const wchar_t*, std::string> cases[] = {
        {L"abc", ""},
        {L"A-z.0@_9", ""},
        {L"ab", "An ID for the embedded object is mandatory (min 3 characters)."},
        {L"", "An ID for the embedded object is mandatory (min 3 characters)."},
        {L"pic 1", "Invalid ID for embedded object: 'pic 1'. Character ' ' not allowed."},
        {L"<pic>", "Invalid ID for embedded object: '<pic>'. Character '<' not allowed."},
        {L"cid:pic", "Invalid ID for embedded object: 'cid:pic'. Character ':' not allowed."},
        // A character outside ASCII is named whole, not by its first byte.
        {L"pic\u00e9",
         u8"Invalid ID for embedded object: 'pic\u00e9'. Character '\u00e9' not allowed."},
        {L"\u20acuro",
         u8"Invalid ID for embedded object: '\u20acuro'. Character '\u20ac' not allowed."},
        {L"a\U0001F600b",
         u8"Invalid ID for embedded object: 'a\U0001F600b'. Character '\U0001F600' not allowed."},
        {L"abc",
         "An embedded objects with the ID 'abc' has already been added. The ID's must be unique."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(vmime::wrapper::WideToUtf8(c.first));
        EXPECT_EQ(AddPicture(c.first), c.second.empty() ? "" : "library: " + c.second);
    }
    EXPECT_EQ(EmbeddedCount(), 2u); // a refused object is not added
}

TEST_F(EmbeddedObjectTest, OpensFileAtOnce)
{
    const std::wstring missing = vmime::wrapper::Utf8ToWide(m_dir + "/missing.png");
    EXPECT_THROW(m_builder->AddEmbeddedObject(missing.c_str(), L"", L"missing"),
                 vmime::exceptions::filesystem_exception);
    const std::wstring directory = vmime::wrapper::Utf8ToWide(m_dir);
    EXPECT_THROW(m_builder->AddEmbeddedObject(directory.c_str(), L"image/png", L"directory"),
                 vmime::exceptions::filesystem_exception);
    // A FIFO would block the open until a writer comes: it is refused before it is opened.
    const std::string fifo = m_dir + "/fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(m_builder->AddEmbeddedObject(vmime::wrapper::Utf8ToWide(fifo).c_str(), L"",
                                              L"fifo"),
                 vmime::exceptions::filesystem_exception);
    // The file is checked before the id.
    EXPECT_THROW(m_builder->AddEmbeddedObject(missing.c_str(), L"", L"x"),
                 vmime::exceptions::filesystem_exception);
    EXPECT_EQ(EmbeddedCount(), 0u);
}

} // namespace
} // namespace vandrel::test
