#ifndef VANDREL_FUZZ_MESSAGE_READER_H
#define VANDREL_FUZZ_MESSAGE_READER_H

#include <string>
#include <vector>

#include "wrapper/email_parser.h"

namespace vandrel::fuzz {

// One part (attachment or embedded object) as the parser hands it out.
struct ReadPart
{
    std::wstring name; // the attachment's name, the embedded object's id
    std::wstring type;
    std::string data;
};

// Everything cEmailParser gives of one message.
struct ReadMessageFields
{
    std::wstring uid, from, fromName, sender, replyTo, subject, organization, userAgent;
    std::vector<std::wstring> to, toNames, cc, ccNames;
    bool hasDate = false;
    std::wstring plainText, htmlText, source;
    std::vector<ReadPart> attachments, embeddedObjects;
};

// Calls every getter of `message`, header fields first, then the body operations. The parser's
// exceptions pass on; the fields read before one stay filled in `fields`.
void ReadAllFields(vmime::wrapper::cEmailParser& message, ReadMessageFields& fields);

} // namespace vandrel::fuzz

#endif
