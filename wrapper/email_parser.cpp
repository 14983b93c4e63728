// Identity, header fields and deletion of a fetched message: everything that works on the
// header fetched with the message, without downloading its body.
#include "wrapper/email_parser.h"

#include <vmime/addressList.hpp>
#include <vmime/constants.hpp>
#include <vmime/header.hpp>
#include <vmime/mailbox.hpp>
#include <vmime/mailboxList.hpp>
#include <vmime/net/messageSet.hpp>
#include <vmime/text.hpp>

#include "wrapper/net/mail_protocol.h"
#include "wrapper/text_conversion.h"

namespace vmime {
namespace wrapper {

namespace {

std::wstring TextToWide(const vmime::text& text)
{
    // A vmime text is a sequence of words that can each have a charset of their own; converting
    // them all to UTF-8 first gives Utf8ToWide a single encoding to read.
    return Utf8ToWide(text.getConvertedText(vmime::charset(vmime::charsets::UTF_8)));
}

std::wstring AddressOf(const vmime::mailbox& mailbox)
{
    return Utf8ToWide(mailbox.getEmail().toString());
}

} // namespace

// Holds its own share of the folder and the message, so both objects stay alive after the caller
// lets go of its handles.
cEmailParser::cEmailParser(vmime::shared_ptr<vmime::net::folder> folder,
                           vmime::shared_ptr<vmime::net::message> message, const char* protocol)
    : m_folder(std::move(folder)), m_message(std::move(message)), m_protocol(protocol)
{
}

cEmailParser::~cEmailParser() = default;

std::wstring cEmailParser::GetUid() const
{
    return Utf8ToWide(m_message->getUID());
}

int cEmailParser::GetSize() const
{
    return static_cast<int>(m_message->getSize());
}

int cEmailParser::GetIndex() const
{
    // The library counts messages from 1, so the first one gives index 0.
    return static_cast<int>(m_message->getNumber()) - 1;
}

int cEmailParser::GetFlags() const
{
    // The library's bits are passed on unchanged; the kFlag constants are the same values under
    // the wrapper's names.
    return m_message->getFlags();
}

std::wstring cEmailParser::GetFrom(std::wstring* name) const
{
    return GetMailboxField(vmime::fields::FROM, name);
}

std::wstring cEmailParser::GetSender(std::wstring* name) const
{
    // A message without this field gives "", with no fall-back to From.
    return GetMailboxField(vmime::fields::SENDER, name);
}

std::wstring cEmailParser::GetReplyTo(std::wstring* name) const
{
    return GetMailboxField(vmime::fields::REPLY_TO, name);
}

void cEmailParser::GetTo(std::vector<std::wstring>* addresses,
                         std::vector<std::wstring>* names) const
{
    GetAddressListField(vmime::fields::TO, addresses, names);
}

void cEmailParser::GetCc(std::vector<std::wstring>* addresses,
                         std::vector<std::wstring>* names) const
{
    GetAddressListField(vmime::fields::CC, addresses, names);
}

std::wstring cEmailParser::GetSubject() const
{
    return GetTextField(vmime::fields::SUBJECT);
}

std::wstring cEmailParser::GetOrganization() const
{
    return GetTextField(vmime::fields::ORGANIZATION);
}

std::wstring cEmailParser::GetUserAgent() const
{
    return GetTextField(vmime::fields::USER_AGENT);
}

vmime::shared_ptr<const vmime::datetime> cEmailParser::GetDate() const
{
    return GetDateField(vmime::fields::DATE);
}

vmime::shared_ptr<const vmime::header> cEmailParser::GetHeader() const
{
    return m_message->getHeader();
}

void cEmailParser::Delete()
{
    const MailProtocol* protocol = ProtocolOfChannel(m_protocol);
    if (protocol && protocol->deletesByNumber)
    {
        m_folder->deleteMessages(vmime::net::messageSet::byNumber(m_message->getNumber()));
    }
    else
    {
        m_folder->deleteMessages(vmime::net::messageSet::byUID(m_message->getUID()));
    }
}

// Defined here rather than in the header, which works as long as its callers are in this source
// file. `Value` has to be the type the library uses for the field's value: mailbox, addressList,
// text or datetime in the calls below.
template <typename Value>
vmime::shared_ptr<Value> cEmailParser::FindFieldValue(const char* field) const
{
    return m_message->getHeader()->findFieldValue<Value>(field);
}

std::wstring cEmailParser::GetMailboxField(const char* field, std::wstring* name) const
{
    const auto mailbox = FindFieldValue<vmime::mailbox>(field);
    if (name)
    {
        *name = mailbox ? TextToWide(mailbox->getName()) : std::wstring();
    }
    return mailbox ? AddressOf(*mailbox) : std::wstring();
}

void cEmailParser::GetAddressListField(const char* field, std::vector<std::wstring>* addresses,
                                       std::vector<std::wstring>* names) const
{
    const auto list = FindFieldValue<vmime::addressList>(field);
    if (!list)
    {
        return;
    }
    const auto mailboxes = list->toMailboxList();
    for (std::size_t i = 0; i < mailboxes->getMailboxCount(); ++i)
    {
        const auto mailbox = mailboxes->getMailboxAt(i);
        if (addresses)
        {
            addresses->push_back(AddressOf(*mailbox));
        }
        if (names)
        {
            names->push_back(TextToWide(mailbox->getName()));
        }
    }
}

std::wstring cEmailParser::GetTextField(const char* field) const
{
    const auto text = FindFieldValue<vmime::text>(field);
    // A missing field and one with empty text look the same to the caller.
    return text ? TextToWide(*text) : std::wstring();
}

vmime::shared_ptr<const vmime::datetime> cEmailParser::GetDateField(const char* field) const
{
    // Unlike the text getters, this passes the null of a missing field on, so callers have to test
    // the handle before using it. The const handle keeps them from changing the date inside the
    // fetched header.
    return FindFieldValue<vmime::datetime>(field);
}

} // namespace wrapper
} // namespace vmime
