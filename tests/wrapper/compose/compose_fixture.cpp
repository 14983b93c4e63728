#include "tests/wrapper/compose/compose_fixture.h"

#include <stdlib.h>
#include <strings.h>

#include <filesystem>
#include <fstream>

#include <vmime/charset.hpp>
#include <vmime/text.hpp>
#include <vmime/utility/outputStreamStringAdapter.hpp>

#include "wrapper/mime/mime_types.h"
#include "wrapper/text_conversion.h"

namespace vandrel::test {

void ComposeTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-compose-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_builder = std::make_unique<vmime::wrapper::cEmailBuilder>(L"Sender <sender@example.org>",
                                                                L"Subject",
                                                                vmime::wrapper::IDR_MIME_TYPES);
}

void ComposeTest::TearDown()
{
    // The builder goes first, so that whatever it holds on the files is released before they are
    // deleted.
    m_builder.reset();
    std::filesystem::remove_all(m_dir);
}

std::wstring ComposeTest::WriteFile(const std::string& name, const std::string& content)
{
    const std::string path = m_dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return vmime::wrapper::Utf8ToWide(path);
}

vmime::shared_ptr<vmime::message> ComposeTest::GenerateAndParse()
{
    auto message = vmime::make_shared<vmime::message>();
    message->parse(vmime::wrapper::WideToUtf8(m_builder->Generate()));
    return message;
}

std::string TypeText(const vmime::mediaType& type)
{
    return type.getType() + "/" + type.getSubType();
}

std::string ContentTypeOf(const vmime::bodyPart& part)
{
    return TypeText(part.getBody()->getContentType());
}

std::string DecodedBody(const vmime::bodyPart& part)
{
    std::string bytes;
    vmime::utility::outputStreamStringAdapter out(bytes);
    part.getBody()->getContents()->extract(out);
    out.flush();
    return bytes;
}

std::string TextField(const vmime::bodyPart& part, const std::string& name)
{
    vmime::shared_ptr<const vmime::text> value =
        part.getHeader()->findFieldValue<vmime::text>(name);
    return value ? value->getConvertedText(vmime::charset("utf-8")) : std::string();
}

vmime::shared_ptr<const vmime::htmlTextPart> HtmlPartOf(const vmime::messageParser& parser)
{
    for (size_t i = 0; i < parser.getTextPartCount(); ++i)
    {
        auto html = vmime::dynamicCast<const vmime::htmlTextPart>(parser.getTextPartAt(i));
        if (html)
        {
            return html;
        }
    }
    return nullptr;
}

std::string NameOf(const vmime::mailbox& mailbox)
{
    return mailbox.getName().getConvertedText(vmime::charset("utf-8"));
}

size_t FieldCount(const vmime::bodyPart& part, const std::string& name)
{
    size_t count = 0;
    for (const auto& field : part.getHeader()->getFieldList())
    {
        count += strcasecmp(field->getName().c_str(), name.c_str()) == 0 ? 1 : 0;
    }
    return count;
}

} // namespace vandrel::test
