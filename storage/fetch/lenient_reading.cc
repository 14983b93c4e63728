#include "storage/fetch/lenient_reading.h"

#include "wrapper/text_conversion.h"

#include <vmime/addressList.hpp>
#include <vmime/charsetConverter.hpp>
#include <vmime/constants.hpp>
#include <vmime/exception.hpp>
#include <vmime/mailbox.hpp>
#include <vmime/mailboxList.hpp>
#include <vmime/text.hpp>

#include <vector>

using vmime::wrapper::cEmailParser;
using vmime::wrapper::CharsetToWide;
using vmime::wrapper::Utf8ToWide;
using vmime::wrapper::WideToUtf8;

namespace {

enum class Decoding
{
    exact,
    invalid_bytes, // the bytes are not all of the stated charset
    unknown_charset,
};

// How the bytes decode from `charset`: strictly, so that a charset that lies shows.
Decoding strict_decoding(const std::string& bytes, const vmime::charset& charset)
{
    vmime::charsetConverterOptions strict;
    strict.silentlyReplaceInvalidSequences = false;
    vmime::shared_ptr<vmime::charsetConverter> converter;
    try
    {
        // UTF-16 as the target, the form every conversion of the wrapper passes through.
        converter = vmime::charsetConverter::create(charset, vmime::charset("utf-16le"), strict);
    }
    catch (const vmime::exceptions::charset_conv_error&)
    {
        return Decoding::unknown_charset;
    }
    std::string ignored;
    try
    {
        converter->convert(bytes, ignored);
        return Decoding::exact;
    }
    catch (const vmime::exceptions::illegal_byte_sequence_for_charset&)
    {
        return Decoding::invalid_bytes;
    }
    catch (const vmime::exceptions::charset_conv_error&)
    {
        return Decoding::invalid_bytes; // such as an escape sequence that the charset lacks
    }
}

// Each problem once, however many words or parts show it.
void add_problem(EmailRow& row, const std::string& problem)
{
    if (row.unread.find(problem) != std::string::npos)
        return;
    row.unread += (row.unread.empty() ? "" : "; ") + problem;
}

// Notes each word of `text` that the row cannot hold as its charset says; the library has
// already kept such a word as its raw bytes, or replaced its invalid bytes.
void check_words(const vmime::text& text, const std::string& field, EmailRow& row)
{
    for (const auto& word : text.getWordList())
    {
        const std::string charset = word->getCharset().getName();
        switch (strict_decoding(word->getBuffer(), word->getCharset()))
        {
        case Decoding::exact:
            break;
        case Decoding::invalid_bytes:
            add_problem(row, "its " + field + " holds bytes that are not " + charset +
                                 " (replaced by U+FFFD)");
            break;
        case Decoding::unknown_charset:
            add_problem(row, "its " + field + " holds a word in the unknown charset " + charset +
                                 " (kept as its raw text)");
            break;
        }
    }
}

void check_mailboxes(const vmime::header& header, const char* field, const std::string& name,
                     EmailRow& row)
{
    if (auto list = header.findFieldValue<vmime::addressList>(field))
        for (const auto& mailbox : list->toMailboxList()->getMailboxList())
            check_words(mailbox->getName(), name, row);
}

void check_header_words(const vmime::header& header, EmailRow& row)
{
    if (auto from = header.findFieldValue<vmime::mailbox>(vmime::fields::FROM))
        check_words(from->getName(), "From field", row);
    check_mailboxes(header, vmime::fields::TO, "To field", row);
    check_mailboxes(header, vmime::fields::CC, "Cc field", row);
    if (auto subject = header.findFieldValue<vmime::text>(vmime::fields::SUBJECT))
        check_words(*subject, "subject", row);
}

// The body as well as it can be decoded; an unknown charset is taken as UTF-8, the charset
// that most mail without a valid declaration is written in.
std::string lenient_body(const std::string& bytes, const vmime::charset& charset, EmailRow& row)
{
    switch (strict_decoding(bytes, charset))
    {
    case Decoding::exact:
        break;
    case Decoding::invalid_bytes:
        add_problem(row, "its body holds bytes that are not " + charset.getName() +
                             " (replaced by U+FFFD)");
        break;
    case Decoding::unknown_charset:
        add_problem(row, "its body is in the unknown charset " + charset.getName() +
                             " (read as UTF-8, invalid bytes replaced by U+FFFD)");
        return WideToUtf8(Utf8ToWide(bytes));
    }
    return WideToUtf8(CharsetToWide(bytes, charset));
}

void read_body(cEmailParser& message, EmailRow& row)
{
    std::string bytes;
    vmime::charset charset;
    try
    {
        if (message.GetPlainTextBytes(bytes, charset))
            row.body = lenient_body(bytes, charset, row);
    }
    catch (const vmime::wrapper::unreadable_message& refusal)
    {
        add_problem(row,
                    std::string("its body cannot be read, so it is left empty: ") + refusal.what());
    }
}

std::string joined_addresses(const std::vector<std::wstring>& addresses)
{
    std::string joined;
    for (const auto& address : addresses)
    {
        if (!joined.empty())
            joined += ",";
        joined += WideToUtf8(address);
    }
    return joined;
}

} // namespace

void read_message_leniently(cEmailParser& message, EmailRow& row)
{
    row.from = WideToUtf8(message.GetFrom());
    std::vector<std::wstring> addresses;
    message.GetTo(&addresses);
    row.to = joined_addresses(addresses);
    addresses.clear();
    message.GetCc(&addresses);
    row.cc = joined_addresses(addresses);
    row.subject = WideToUtf8(message.GetSubject());
    check_header_words(*message.GetHeader(), row);
    read_body(message, row);
    if (auto date = message.GetDate())
        row.date = {date->getYear(), date->getMonth(),  date->getDay(),
                    date->getHour(), date->getMinute(), date->getSecond()};
}

EmailRow row_of_unreadable_header(int position, const vmime::wrapper::unreadable_message& failure)
{
    EmailRow row;
    row.index = position;
    add_problem(row, std::string("its header cannot be parsed, so the row holds nothing else: ") +
                         failure.what());
    return row;
}

std::string unread_warning(const EmailRow& row)
{
    // Charset names come from the message: the text is made valid UTF-8 for the client.
    return WideToUtf8(Utf8ToWide("The message with UID " + std::to_string(row.index) +
                                 " was not read whole: " + row.unread));
}
