#ifndef VANDREL_WRAPPER_EMAIL_PARSER_H
#define VANDREL_WRAPPER_EMAIL_PARSER_H

#include <string>
#include <vector>

#include <vmime/attachment.hpp>
#include <vmime/charset.hpp>
#include <vmime/dateTime.hpp>
#include <vmime/header.hpp>
#include <vmime/htmlTextPart.hpp>
#include <vmime/message.hpp>
#include <vmime/messageParser.hpp>
#include <vmime/net/folder.hpp>
#include <vmime/net/message.hpp>
#include <vmime/object.hpp>

namespace vmime {
namespace wrapper {

// One message fetched from an open folder. The header getters read only the header fetched
// with the message; the body operations download and parse the whole message on first use.
// Created with new by a connection's FetchMessage and deleted by the caller.
class cEmailParser : public vmime::object
{
public:
    // Flag bits of GetFlags.
    static constexpr int kFlagSeen = vmime::net::message::FLAG_SEEN;
    static constexpr int kFlagDeleted = vmime::net::message::FLAG_DELETED;
    static constexpr int kFlagAnswered = vmime::net::message::FLAG_REPLIED;
    static constexpr int kFlagFlagged = vmime::net::message::FLAG_MARKED;
    static constexpr int kFlagDraft = vmime::net::message::FLAG_DRAFT;

    // `protocol` ("IMAP" or "POP3", never null) is copied; it decides how Delete names the
    // message and labels the download's progress lines.
    cEmailParser(vmime::shared_ptr<vmime::net::folder> folder,
                 vmime::shared_ptr<vmime::net::message> message, const char* protocol);
    ~cEmailParser() override;
    cEmailParser(const cEmailParser&) = delete;
    cEmailParser& operator=(const cEmailParser&) = delete;

    // Identity, as fetched with the message.
    std::wstring GetUid() const;
    int GetSize() const;
    // Zero-based position in the folder (sequence number minus one).
    int GetIndex() const;
    int GetFlags() const;

    // The address of the field's mailbox; when `name` is given it receives the display name.
    // A missing field gives "" and an empty name.
    std::wstring GetFrom(std::wstring* name = nullptr) const;
    std::wstring GetSender(std::wstring* name = nullptr) const;
    std::wstring GetReplyTo(std::wstring* name = nullptr) const;

    // Appends one address and one display name per mailbox (a group adds its members) to the
    // given vectors, which are never cleared. A missing field appends nothing.
    void GetTo(std::vector<std::wstring>* addresses,
               std::vector<std::wstring>* names = nullptr) const;
    void GetCc(std::vector<std::wstring>* addresses,
               std::vector<std::wstring>* names = nullptr) const;

    // A missing field gives "".
    std::wstring GetSubject() const;
    std::wstring GetOrganization() const;
    std::wstring GetUserAgent() const;

    // The header's own date value (shared, not copied); an empty handle when there is none.
    vmime::shared_ptr<const vmime::datetime> GetDate() const;

    // The header fetched with the message, as the library parsed it (shared, not copied).
    vmime::shared_ptr<const vmime::header> GetHeader() const;

    // Marks the message deleted on the server: by number for "POP3", by UID otherwise. The
    // deletion takes effect when the connection closes the folder with expunge.
    void Delete();

    // The body operations below download the whole message once per object (the server marks
    // it seen) and serve every later call from memory. A failed download leaves the object
    // not downloaded, so the next call tries again. A message whose parts nest more than 32
    // levels deep (or in a way the parser would read from undefined bytes) is refused with
    // unreadable_message (a vmime::exception) before it is parsed, and so is one that the
    // parser trips over.

    // Text of the first text part that is plain or HTML; for HTML its plain alternative
    // ("" when it has none). Decoded from the charset of the part the text comes from.
    std::wstring GetPlainText();
    // The bytes that GetPlainText decodes (decoded from their transfer encoding only) and the
    // charset it decodes them from; false, leaving both as they were, without such a text part.
    bool GetPlainTextBytes(std::string& bytes, vmime::charset& charset);
    // Text of the first HTML text part; "" when there is none.
    std::wstring GetHtmlText();
    // The whole raw message, read as UTF-8.
    std::wstring GetSource();

    // Objects embedded in the first HTML text part; 0 without one.
    int GetEmbeddedObjectCount();
    // Writes the object's id (without "cid:"), media type and decoded bytes; for an index out of
    // range, or without an HTML text part, writes three empty values and returns false.
    bool GetEmbeddedObjectAt(unsigned int index, std::wstring& id, std::wstring& mimeType,
                             std::string& data);

    int GetAttachmentCount();
    // Writes the attachment's name ("" without one), media type and decoded bytes; for an index
    // out of range writes three empty values and returns false.
    bool GetAttachmentAt(unsigned int index, std::wstring& name, std::wstring& mimeType,
                         std::string& data);

private:
    // Header field readers; the field names are compared without regard to case.
    std::wstring GetMailboxField(const char* field, std::wstring* name) const;
    void GetAddressListField(const char* field, std::vector<std::wstring>* addresses,
                             std::vector<std::wstring>* names) const;
    std::wstring GetTextField(const char* field) const;
    vmime::shared_ptr<const vmime::datetime> GetDateField(const char* field) const;
    // The value of the header's first field of that name; null when there is no such field.
    template <typename Value>
    vmime::shared_ptr<Value> FindFieldValue(const char* field) const;

    // Downloads and parses the whole message unless that has been done.
    void ParseMessage();
    // The first HTML text part of the parsed message, or null; needs ParseMessage first.
    vmime::shared_ptr<const vmime::htmlTextPart> GetHtmlPart() const;

    vmime::shared_ptr<vmime::net::folder> m_folder;
    vmime::shared_ptr<vmime::net::message> m_message;
    // The downloaded message as a tree; the plain alternative's charset is read from it.
    vmime::shared_ptr<const vmime::message> m_parsedMessage;
    vmime::shared_ptr<vmime::messageParser> m_parser;
    // Found apart from m_parser, which loses them when the message's text cannot be shown.
    std::vector<vmime::shared_ptr<const vmime::attachment>> m_attachments;
    std::string m_source;
    std::string m_protocol;
};

} // namespace wrapper
} // namespace vmime

#endif
