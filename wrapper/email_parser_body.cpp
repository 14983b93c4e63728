// The whole-message side of a fetched message: the one download, then the text, HTML, raw source,
// embedded objects and attachments read from the parsed message.

#include <vmime/attachment.hpp>
#include <vmime/attachmentHelper.hpp>
#include <vmime/constants.hpp>
#include <vmime/contentHandler.hpp>
#include <vmime/exception.hpp>
#include <vmime/utility/outputStreamStringAdapter.hpp>

#include "wrapper/email_parser.h"
#include "wrapper/mime/mime_nesting.h"
#include "wrapper/mime/parse_guard.h"
#include "wrapper/mime/plain_alternative.h"
#include "wrapper/net/trace_progress.h"
#include "wrapper/text_conversion.h"
#include "wrapper/unreadable_message.h"

namespace vmime {
namespace wrapper {

namespace {

// At most one progress line per second while a message downloads.
const unsigned kDownloadProgressIntervalMs = 1000;

// The parser recurses once per level of nested parts on the calling thread's stack, and a
// database server's thread has about 300 KB of it: some 130 levels already overflow it. Real
// mail nests a handful of levels.
const std::size_t kDeepestNesting = 32;

// The contents decoded from their transfer encoding. Contents in an encoding the library does
// not know (a misspelt "8-bit", a private "x-" one) come as they stand, as RFC 2045 wants of such
// contents, instead of making the message unreadable.
std::string DecodedBytes(const vmime::contentHandler& contents)
{
    std::string bytes;
    vmime::utility::outputStreamStringAdapter output(bytes);
    try
    {
        contents.extract(output);
    }
    catch (const vmime::exceptions::no_encoder_available&)
    {
        bytes.clear();
        contents.extractRaw(output);
    }
    return bytes;
}

std::wstring MediaTypeText(const vmime::mediaType& type)
{
    return Utf8ToWide(type.generate());
}

bool IsSubType(const vmime::textPart& part, const char* subType)
{
    return part.getType().getSubType() == subType;
}

void ClearOutputs(std::wstring& text, std::wstring& mimeType, std::string& data)
{
    text.clear();
    mimeType.clear();
    data.clear();
}

// vmime's parser knows text parts of a few types only: a message made of a single text part of
// another type (text/calendar) makes it throw. Such a message is still readable: it simply has
// no text vmime can show, and its source and attachments stay whole.
vmime::shared_ptr<vmime::messageParser> TextPartsOf(vmime::shared_ptr<vmime::message> message)
{
    try
    {
        return vmime::make_shared<vmime::messageParser>(message);
    }
    catch (const vmime::exceptions::no_factory_available&)
    {
        return vmime::make_shared<vmime::messageParser>(vmime::make_shared<vmime::message>());
    }
}

} // namespace

void cEmailParser::ParseMessage()
{
    if (m_parser)
    {
        return;
    }
    std::string source;
    vmime::utility::outputStreamStringAdapter output(source);
    TraceProgress progress(kDownloadProgressIntervalMs, m_protocol.c_str());
    // The whole message from its first byte; not a peek, so the server marks it seen.
    m_message->extract(output, &progress, 0, static_cast<std::size_t>(-1), false);
    if (ParseGuarded("The message", [&] { return MimeNestingDepth(source, kDeepestNesting); }) >
        kDeepestNesting)
    {
        throw unreadable_message(
            "The message nests its parts more than " + std::to_string(kDeepestNesting) +
            " levels deep, or in a way the parser cannot read safely; it is not parsed.");
    }
    m_source = std::move(source);

    auto parsed = vmime::make_shared<vmime::message>();
    ParseGuarded("The message", [&] { parsed->parse(m_source); });
    m_parsedMessage = parsed;
    m_attachments = vmime::attachmentHelper::findAttachmentsInMessage(parsed);
    m_parser = TextPartsOf(parsed);
}

vmime::shared_ptr<const vmime::htmlTextPart> cEmailParser::GetHtmlPart() const
{
    for (std::size_t i = 0; i < m_parser->getTextPartCount(); ++i)
    {
        const auto part = m_parser->getTextPartAt(i);
        if (IsSubType(*part, vmime::mediaTypes::TEXT_HTML))
        {
            return vmime::dynamicCast<const vmime::htmlTextPart>(part);
        }
    }
    return nullptr;
}

std::wstring cEmailParser::GetPlainText()
{
    std::string bytes;
    vmime::charset charset;
    return GetPlainTextBytes(bytes, charset) ? CharsetToWide(bytes, charset) : std::wstring();
}

bool cEmailParser::GetPlainTextBytes(std::string& bytes, vmime::charset& charset)
{
    ParseMessage();
    for (std::size_t i = 0; i < m_parser->getTextPartCount(); ++i)
    {
        const auto part = m_parser->getTextPartAt(i);
        if (IsSubType(*part, vmime::mediaTypes::TEXT_HTML))
        {
            const auto& html = dynamic_cast<const vmime::htmlTextPart&>(*part);
            bytes = DecodedBytes(*html.getPlainText());
            charset = PlainAlternativeCharset(*m_parsedMessage, html.getCharset());
            return true;
        }
        if (IsSubType(*part, vmime::mediaTypes::TEXT_PLAIN))
        {
            bytes = DecodedBytes(*part->getText());
            charset = part->getCharset();
            return true;
        }
    }
    return false;
}

std::wstring cEmailParser::GetHtmlText()
{
    ParseMessage();
    const auto html = GetHtmlPart();
    return html ? CharsetToWide(DecodedBytes(*html->getText()), html->getCharset())
                : std::wstring();
}

std::wstring cEmailParser::GetSource()
{
    ParseMessage();
    return Utf8ToWide(m_source);
}

int cEmailParser::GetEmbeddedObjectCount()
{
    ParseMessage();
    const auto html = GetHtmlPart();
    return html ? static_cast<int>(html->getObjectCount()) : 0;
}

bool cEmailParser::GetEmbeddedObjectAt(unsigned int index, std::wstring& id, std::wstring& mimeType,
                                       std::string& data)
{
    ParseMessage();
    const auto html = GetHtmlPart();
    if (!html || index >= html->getObjectCount())
    {
        ClearOutputs(id, mimeType, data);
        return false;
    }
    const auto embedded = html->getObjectAt(index);
    id = Utf8ToWide(embedded->getId());
    mimeType = MediaTypeText(embedded->getType());
    data = DecodedBytes(*embedded->getData());
    return true;
}

int cEmailParser::GetAttachmentCount()
{
    ParseMessage();
    return static_cast<int>(m_attachments.size());
}

bool cEmailParser::GetAttachmentAt(unsigned int index, std::wstring& name, std::wstring& mimeType,
                                   std::string& data)
{
    ParseMessage();
    if (index >= m_attachments.size())
    {
        ClearOutputs(name, mimeType, data);
        return false;
    }
    const auto attachment = m_attachments[index];
    name =
        Utf8ToWide(attachment->getName().getConvertedText(vmime::charset(vmime::charsets::UTF_8)));
    mimeType = MediaTypeText(attachment->getType());
    data = DecodedBytes(*attachment->getData());
    return true;
}

} // namespace wrapper
} // namespace vmime
