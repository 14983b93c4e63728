// The mail library decodes nothing itself: it hands out the plain alternative of an HTML part
// as raw bytes and keeps only the HTML part's charset. Real mail often declares another charset
// for the plain alternative, so the walks below repeat the library's own searches on the
// message tree to reach the part those bytes came from and read its charset.
#include "wrapper/mime/plain_alternative.h"

#include <vmime/body.hpp>
#include <vmime/constants.hpp>
#include <vmime/contentDisposition.hpp>
#include <vmime/contentTypeField.hpp>
#include <vmime/header.hpp>
#include <vmime/mediaType.hpp>

namespace vmime {
namespace wrapper {

namespace {

// A text part as the message parser lists it: the body part and the part that holds it.
struct LocatedPart
{
    const vmime::bodyPart* part = nullptr;
    const vmime::bodyPart* parent = nullptr;
};

vmime::shared_ptr<const vmime::mediaType> ContentType(const vmime::bodyPart& part)
{
    const auto field = part.getHeader()->findField(vmime::fields::CONTENT_TYPE);
    return field ? field->getValue<vmime::mediaType>() : nullptr;
}

bool IsOfType(const vmime::bodyPart& part, const char* type, const char* subType)
{
    const auto contentType = ContentType(part);
    return contentType && *contentType == vmime::mediaType(type, subType);
}

bool IsInline(const vmime::bodyPart& part)
{
    const auto field = part.getHeader()->findField(vmime::fields::CONTENT_DISPOSITION);
    return !field || field->getValue<vmime::contentDisposition>()->getName() ==
                         vmime::contentDispositionTypes::INLINE;
}

// The parser lists inline text parts that it has a text part class for: plain and HTML.
bool IsListedTextPart(const vmime::bodyPart& part)
{
    return (IsOfType(part, vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN) ||
            IsOfType(part, vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_HTML)) &&
           IsInline(part);
}

// The parser looks at the children of a part before it descends into them.
LocatedPart FirstListedChild(const vmime::bodyPart& part)
{
    const auto& body = *part.getBody();
    for (std::size_t i = 0; i < body.getPartCount(); ++i)
    {
        if (IsListedTextPart(*body.getPartAt(i)))
        {
            return {body.getPartAt(i).get(), &part};
        }
    }
    for (std::size_t i = 0; i < body.getPartCount(); ++i)
    {
        const LocatedPart found = FirstListedChild(*body.getPartAt(i));
        if (found.part)
        {
            return found;
        }
    }
    return {};
}

bool HoldsDirectly(const vmime::bodyPart& node, const LocatedPart& html)
{
    const auto& body = *node.getBody();
    for (std::size_t i = 0; i < body.getPartCount(); ++i)
    {
        const vmime::bodyPart* child = body.getPartAt(i).get();
        if (child == html.part || child == html.parent)
        {
            return true;
        }
    }
    return false;
}

const vmime::bodyPart* FirstPlainChild(const vmime::bodyPart& node)
{
    const auto& body = *node.getBody();
    for (std::size_t i = 0; i < body.getPartCount(); ++i)
    {
        if (IsOfType(*body.getPartAt(i), vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN))
        {
            return body.getPartAt(i).get();
        }
    }
    return nullptr;
}

// The first multipart/alternative, in pre-order, that directly holds the HTML part or its
// parent decides; `decided` tells whether one was met, and the result is its plain child.
const vmime::bodyPart* FindPlainAlternative(const vmime::bodyPart& node, const LocatedPart& html,
                                            bool& decided)
{
    if (IsOfType(node, vmime::mediaTypes::MULTIPART, vmime::mediaTypes::MULTIPART_ALTERNATIVE) &&
        HoldsDirectly(node, html))
    {
        decided = true;
        return FirstPlainChild(node);
    }
    const auto& body = *node.getBody();
    for (std::size_t i = 0; i < body.getPartCount(); ++i)
    {
        const vmime::bodyPart* plain = FindPlainAlternative(*body.getPartAt(i), html, decided);
        if (decided)
        {
            return plain;
        }
    }
    return nullptr;
}

} // namespace

vmime::charset PlainAlternativeCharset(const vmime::bodyPart& message,
                                       const vmime::charset& fallback)
{
    // A message that is a single part has no alternative.
    if (message.getBody()->getPartCount() == 0)
    {
        return fallback;
    }
    const LocatedPart html = FirstListedChild(message);
    if (!html.part || !IsOfType(*html.part, vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_HTML))
    {
        return fallback;
    }
    bool decided = false;
    const vmime::bodyPart* plain = FindPlainAlternative(message, html, decided);
    if (!plain)
    {
        return fallback;
    }
    const auto field =
        plain->getHeader()->findField<vmime::contentTypeField>(vmime::fields::CONTENT_TYPE);
    return field->hasCharset() ? field->getCharset() : fallback;
}

} // namespace wrapper
} // namespace vmime
