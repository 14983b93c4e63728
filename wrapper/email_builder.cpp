#include "wrapper/email_builder.h"

#include <stdexcept>

#include <vmime/base.hpp>
#include <vmime/fileAttachment.hpp>
#include <vmime/generationContext.hpp>
#include <vmime/parsingContext.hpp>
#include <vmime/plainTextPart.hpp>
#include <vmime/stringContentHandler.hpp>

#include "wrapper/mime/embedded_file.h"
#include "wrapper/mime/mime_types.h"
#include "wrapper/platform/file_path.h"
#include "wrapper/platform/module_resource.h"
#include "wrapper/platform/platform_handler.h"
#include "wrapper/text_conversion.h"

namespace vmime {
namespace wrapper {

namespace {

// The library's own charset default is the locale's ("us-ascii" under the C locale), which
// would turn every non-ASCII character into "?".
const vmime::charset& Utf8()
{
    static const vmime::charset utf8("utf-8");
    return utf8;
}

vmime::text Utf8Text(const std::string& text)
{
    return vmime::text(text, Utf8());
}

// Sets the field `name` (the first one, or a new one) to `value`, parsed in the field's own
// syntax; unencoded non-ASCII text in it is read as UTF-8.
void SetFieldText(vmime::header& header, const std::string& name, const std::string& value)
{
    vmime::parsingContext context;
    context.setInternationalizedEmailSupport(true);
    header.getField(name)->getValue()->parse(context, value);
}

// Puts the text after the last '/' of `path` into `component`; false when the path has none.
bool LastPathComponent(const std::string& path, std::string& component)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        return false;
    }
    component = path.substr(slash + 1);
    return true;
}

} // namespace

cEmailBuilder::cEmailBuilder(const wchar_t* sender, const wchar_t* subject,
                             unsigned short mimeTypesResourceId)
    : m_hasHtml(false), m_mimeTypes(LoadModuleResource(mimeTypesResourceId, "IDR_MIME_TYPES"))
{
    PreparePlatformHandler();
    m_builder.setExpeditor(*ParseMailbox(sender));
    m_builder.setSubject(Utf8Text(WideToUtf8(subject)));
    m_builder.constructTextPart(
        vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_HTML));
    m_htmlPart = vmime::dynamicCast<vmime::htmlTextPart>(m_builder.getTextPart());
    m_htmlPart->setCharset(Utf8());
}

cEmailBuilder::~cEmailBuilder() = default;

void cEmailBuilder::SetHeader(HeaderKind kind, const wchar_t* value)
{
    std::string* field = nullptr;
    switch (kind)
    {
    case ReturnPath:
        field = &m_returnPath;
        break;
    case ReplyTo:
        field = &m_replyTo;
        break;
    case Organization:
        field = &m_organization;
        break;
    case UserAgent:
        field = &m_userAgent;
        break;
    default:
        return;
    }
    *field = WideToUtf8(value);
}

void cEmailBuilder::AddTo(const wchar_t* address)
{
    m_builder.getRecipients().appendAddress(ParseMailbox(address));
}

void cEmailBuilder::AddCc(const wchar_t* address)
{
    m_builder.getCopyRecipients().appendAddress(ParseMailbox(address));
}

void cEmailBuilder::AddBcc(const wchar_t* address)
{
    m_builder.getBlindCopyRecipients().appendAddress(ParseMailbox(address));
}

void cEmailBuilder::AddAttachment(const wchar_t* path, const wchar_t* mimeType,
                                  const wchar_t* displayName)
{
    const vmime::mediaType type = GetMimeType(mimeType, path);
    const std::string utf8Path = WideToUtf8(path);
    // Opens the file at once; its content is read when the message is generated.
    vmime::shared_ptr<vmime::fileAttachment> attachment =
        vmime::make_shared<vmime::fileAttachment>(LibraryFilePath(utf8Path), type);
    std::string name = WideToUtf8(displayName);
    if (name.empty() && !LastPathComponent(utf8Path, name))
    {
        throw std::runtime_error("A full path must be specified.");
    }
    attachment->getFileInfo().setFilename(vmime::word(name, Utf8()));
    m_builder.appendAttachment(attachment);
}

void cEmailBuilder::AddEmbeddedObject(const wchar_t* path, const wchar_t* mimeType,
                                      const wchar_t* id)
{
    if (!m_htmlPart)
    {
        throw std::runtime_error(
            "AddEmbeddedObject() must be called before BuildMessage() / Generate().");
    }
    AddEmbeddedFile(*m_htmlPart, WideToUtf8(path), GetMimeType(mimeType, path), WideToUtf8(id));
}

void cEmailBuilder::SetPlainText(const wchar_t* text)
{
    m_plainText = WideToUtf8(text);
}

void cEmailBuilder::SetHtmlText(const wchar_t* html)
{
    if (!m_htmlPart)
    {
        throw std::runtime_error(
            "SetHtmlText() must be called before BuildMessage() / Generate().");
    }
    m_htmlPart->setText(vmime::make_shared<vmime::stringContentHandler>(WideToUtf8(html)));
    m_hasHtml = html[0] != 0;
}

vmime::shared_ptr<vmime::message> cEmailBuilder::BuildMessage()
{
    vmime::shared_ptr<vmime::stringContentHandler> plainText =
        vmime::make_shared<vmime::stringContentHandler>(m_plainText);
    if (m_hasHtml)
    {
        m_htmlPart->setPlainText(plainText);
    }
    else
    {
        // Plain-only from now on: the HTML text and embedded objects go with the old part.
        m_htmlPart.reset();
        m_builder.constructTextPart(
            vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN));
        vmime::shared_ptr<vmime::plainTextPart> plainPart =
            vmime::dynamicCast<vmime::plainTextPart>(m_builder.getTextPart());
        plainPart->setCharset(Utf8());
        plainPart->setText(plainText);
    }
    vmime::shared_ptr<vmime::message> message = m_builder.construct();
    ApplyOptionalHeaders(*message);
    return message;
}

void cEmailBuilder::ApplyOptionalHeaders(vmime::message& message) const
{
    vmime::header& header = *message.getHeader();
    // The library's builder does not name itself; a caller's User-Agent replaces this below.
    SetFieldText(header, vmime::fields::USER_AGENT, vmime::libname() + " " + VMIME_VERSION);
    const std::pair<const char*, const std::string*> optionalFields[] = {
        {vmime::fields::REPLY_TO, &m_replyTo},
        {vmime::fields::RETURN_PATH, &m_returnPath},
        {vmime::fields::ORGANIZATION, &m_organization},
        {vmime::fields::USER_AGENT, &m_userAgent},
    };
    for (const auto& field : optionalFields)
    {
        if (!field.second->empty())
        {
            SetFieldText(header, field.first, *field.second);
        }
    }
}

std::wstring cEmailBuilder::Generate()
{
    const size_t maxLineLength = vmime::generationContext::getDefaultContext().getMaxLineLength();
    return Utf8ToWide(BuildMessage()->generate(maxLineLength, 0));
}

vmime::mediaType cEmailBuilder::GetMimeType(const wchar_t* mimeType, const wchar_t* path) const
{
    if (mimeType[0] != 0)
    {
        return vmime::mediaType(WideToUtf8(mimeType));
    }
    return MimeTypeOfPath(m_mimeTypes, path);
}

vmime::shared_ptr<vmime::mailbox> cEmailBuilder::ParseMailbox(const wchar_t* address)
{
    PreparePlatformHandler();
    const std::string text = WideToUtf8(address);
    const std::string::size_type open = text.find('<');
    const std::string::size_type close = text.find('>');
    // "<address>" counts as a name-and-address text with an empty name: taken whole, the
    // library would read "<user" as the local part and "host>" as the domain.
    if (open != std::string::npos && close != std::string::npos && close > open)
    {
        const vmime::emailAddress email(text.substr(open + 1, close - open - 1));
        return vmime::make_shared<vmime::mailbox>(Utf8Text(text.substr(0, open)), email);
    }
    return vmime::make_shared<vmime::mailbox>(vmime::emailAddress(text));
}

} // namespace wrapper
} // namespace vmime
