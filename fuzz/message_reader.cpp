/*
 * Copies each getter's result straight into the caller's struct and collects the two part lists by
 * index, up to the count the parser reports; the lists are appended to, so parts already in the
 * struct stay.
 */
#include "fuzz/message_reader.h"

namespace vandrel::fuzz {

void ReadAllFields(vmime::wrapper::cEmailParser& message, ReadMessageFields& fields)
{
    fields.uid = message.GetUid();
    fields.from = message.GetFrom(&fields.fromName);
    fields.sender = message.GetSender();
    fields.replyTo = message.GetReplyTo();
    message.GetTo(&fields.to, &fields.toNames);
    message.GetCc(&fields.cc, &fields.ccNames);
    fields.subject = message.GetSubject();
    fields.organization = message.GetOrganization();
    fields.userAgent = message.GetUserAgent();
    fields.hasDate = message.GetDate() != nullptr;

    fields.plainText = message.GetPlainText();
    fields.htmlText = message.GetHtmlText();
    fields.source = message.GetSource();
    for (int i = 0; i < message.GetAttachmentCount(); ++i)
    {
        // The part is filled as a local and joins the list only after the getter returns, so an
        // exception midway leaves no half-read entry.
        ReadPart part;
        message.GetAttachmentAt(static_cast<unsigned>(i), part.name, part.type, part.data);
        fields.attachments.push_back(std::move(part));
    }
    for (int i = 0; i < message.GetEmbeddedObjectCount(); ++i)
    {
        ReadPart part;
        message.GetEmbeddedObjectAt(static_cast<unsigned>(i), part.name, part.type, part.data);
        fields.embeddedObjects.push_back(std::move(part));
    }
}

} // namespace vandrel::fuzz
