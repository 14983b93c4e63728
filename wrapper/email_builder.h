#ifndef VANDREL_WRAPPER_EMAIL_BUILDER_H
#define VANDREL_WRAPPER_EMAIL_BUILDER_H

#include <cstdint>
#include <string>

#include <vmime/htmlTextPart.hpp>
#include <vmime/mailbox.hpp>
#include <vmime/mediaType.hpp>
#include <vmime/message.hpp>
#include <vmime/messageBuilder.hpp>
#include <vmime/object.hpp>

namespace vmime {
namespace wrapper {

// Composes one outgoing message from UTF-16 texts. It starts in HTML mode: the text part is an
// HTML part, and SetHtmlText / AddEmbeddedObject are accepted. The first build without HTML text
// switches it for good to plain-only mode, where those two throw.
// Address texts are "Display Name <address>" or a bare address.
class cEmailBuilder : public vmime::object
{
public:
    // Selects the optional header field of SetHeader.
    using HeaderKind = std::uint32_t;
    static constexpr HeaderKind ReturnPath = 0;
    static constexpr HeaderKind ReplyTo = 1;
    static constexpr HeaderKind Organization = 2;
    static constexpr HeaderKind UserAgent = 3;

    // Loads the MIME-type table resource `mimeTypesResourceId` (IDR_MIME_TYPES).
    // Throws std::runtime_error when the resource is missing.
    cEmailBuilder(const wchar_t* sender, const wchar_t* subject,
                  unsigned short mimeTypesResourceId);
    virtual ~cEmailBuilder();

    cEmailBuilder(const cEmailBuilder&) = delete;
    cEmailBuilder& operator=(const cEmailBuilder&) = delete;

    // Stores the value of the field that `kind` selects (an empty value unsets it); any other
    // kind does nothing. A User-Agent value replaces the library's identification.
    void SetHeader(HeaderKind kind, const wchar_t* value);

    void AddTo(const wchar_t* address);
    void AddCc(const wchar_t* address);
    void AddBcc(const wchar_t* address);

    // Attaches the file at `path`, offered under `displayName`, or, when that is empty, under the
    // last component of the path. An empty `mimeType` is looked up by the file's extension.
    void AddAttachment(const wchar_t* path, const wchar_t* mimeType, const wchar_t* displayName);

    // Embeds the file at `path` in the HTML text, which refers to it as "cid:" + id.
    // Throws std::runtime_error in plain-only mode.
    void AddEmbeddedObject(const wchar_t* path, const wchar_t* mimeType, const wchar_t* id);

    void SetPlainText(const wchar_t* text);

    // An empty text makes the next build a plain-only message.
    // Throws std::runtime_error in plain-only mode.
    void SetHtmlText(const wchar_t* html);

    // A new message from the state at this moment. Throws vmime::exceptions::no_recipient
    // when To, Cc and Bcc are all empty.
    vmime::shared_ptr<vmime::message> BuildMessage();

    // The whole text of a new message, as BuildMessage makes it.
    std::wstring Generate();

    // `mimeType` when it is not empty, else the type that the table gives the path's extension.
    vmime::mediaType GetMimeType(const wchar_t* mimeType, const wchar_t* path) const;

    // "Name <address>" gives the name (as it stands, trailing blank included) and the address
    // between the brackets; "<address>" the address alone; any other text (no '<', no '>', or
    // the first '>' before the first '<') is taken whole as the address.
    static vmime::shared_ptr<vmime::mailbox> ParseMailbox(const wchar_t* address);

private:
    void ApplyOptionalHeaders(vmime::message& message) const;

    vmime::messageBuilder m_builder;
    vmime::shared_ptr<vmime::htmlTextPart> m_htmlPart;
    bool m_hasHtml;
    std::string m_plainText;
    std::string m_userAgent;
    std::string m_returnPath;
    std::string m_replyTo;
    std::string m_organization;
    std::string m_mimeTypes;
};

} // namespace wrapper
} // namespace vmime

#endif
