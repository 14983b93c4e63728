#include "wrapper/mime/mime_nesting.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <vmime/constants.hpp>
#include <vmime/contentTypeField.hpp>
#include <vmime/header.hpp>
#include <vmime/mediaType.hpp>
#include <vmime/parsingContext.hpp>

namespace vmime {
namespace wrapper {

namespace {

// A part the parser reads: its bytes [start, end) and how deep it lies (the message is 1).
struct PartRegion
{
    std::size_t start;
    std::size_t end;
    std::size_t depth;
};

bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

bool IsSpace(char c)
{
    return IsSpaceOrTab(c) || c == '\r' || c == '\n';
}

// A delimiter of `boundary` at or after `from`: "--", blanks, the boundary at the start of a line,
// followed by a line end or a dash. Returns the boundary's position (at or past `end` when the
// next one lies beyond the part) and sets the delimiter's first byte (its line end included)
// and the position after the boundary; none when the text holds no further one before `end`.
std::optional<std::size_t> NextDelimiter(const std::string& text, const std::string& boundary,
                                         std::size_t from, std::size_t end,
                                         std::size_t& delimiterStart, std::size_t& boundaryEnd)
{
    // The parser's search compares the first byte as a signed char with an unsigned one, so a
    // boundary that begins with a byte above 127 is never found; nor is one over 2048 bytes.
    if (boundary.empty() || static_cast<unsigned char>(boundary[0]) > 127 || boundary.size() > 2048)
    {
        return std::nullopt;
    }
    for (std::size_t pos = from; pos < end; ++pos)
    {
        pos = text.find(boundary, pos);
        if (pos == std::string::npos || pos >= end)
        {
            return std::nullopt;
        }
        if (pos == 0)
        {
            continue;
        }
        std::size_t blanks = 0;
        while (blanks < pos && IsSpaceOrTab(text[pos - blanks - 1]))
        {
            ++blanks;
        }
        const std::size_t dashes = pos - blanks;
        const char next = pos + boundary.size() < text.size() ? text[pos + boundary.size()] : '\0';
        if (dashes >= 3 && text.compare(dashes - 3, 3, "\n--") == 0 &&
            (next == '\r' || next == '\n' || next == '-'))
        {
            delimiterStart = dashes - 3 - (dashes >= 4 && text[dashes - 4] == '\r' ? 1 : 0);
            boundaryEnd = pos + boundary.size();
            return pos;
        }
    }
    return std::nullopt;
}

// The boundary the parser guesses for a multipart body without one: the first "--" line's text.
// None when the parser's guess would read bytes it never filled.
std::optional<std::string> GuessedBoundary(const std::string& text, std::size_t start,
                                           std::size_t end)
{
    std::size_t pos = start;
    if (pos + 2 < end && text.compare(pos, 2, "--") == 0)
    {
        pos += 2;
    }
    else
    {
        pos = text.find("\n--", start);
        if (pos != std::string::npos && pos + 3 < end)
        {
            pos += 3;
        }
    }
    if (pos == std::string::npos || pos >= end)
    {
        return std::string();
    }
    // The parser reads at most 256 bytes into a buffer whose last byte it then clears.
    const std::size_t length = std::min<std::size_t>(end - pos, 256);
    std::string read = text.substr(pos, length);
    if (length == 256)
    {
        read[255] = '\0';
    }
    std::size_t skipped = 0;
    while (skipped < length && IsSpace(read[skipped]))
    {
        ++skipped;
    }
    std::string boundary;
    for (std::size_t taken = 0; taken < length && taken < 100; ++taken)
    {
        if (skipped + taken >= length)
        {
            return std::nullopt;
        }
        const char c = read[skipped + taken];
        if (c == '\r' || c == '\n')
        {
            break;
        }
        boundary += c;
    }
    if (boundary.empty() || boundary.size() >= 100)
    {
        return std::string();
    }
    while (!boundary.empty() && IsSpace(boundary.back()))
    {
        boundary.pop_back();
    }
    return boundary;
}

// The boundary that splits the part's body, empty when the part is not split; none when it
// cannot be known. `bodyStart` receives where the part's header ends.
std::optional<std::string> SplittingBoundary(const std::string& text, const PartRegion& part,
                                             std::size_t& bodyStart)
{
    vmime::header header;
    bodyStart = part.start;
    header.parse(vmime::parsingContext::getDefaultContext(), text, part.start, part.end,
                 &bodyStart);
    const auto contentType = header.findField<vmime::contentTypeField>(vmime::fields::CONTENT_TYPE);
    if (!contentType || bodyStart >= part.end ||
        contentType->getValue<vmime::mediaType>()->getType() != vmime::mediaTypes::MULTIPART)
    {
        return std::string();
    }
    if (contentType->hasBoundary())
    {
        return contentType->getBoundary();
    }
    return GuessedBoundary(text, bodyStart, part.end);
}

// Adds the parts that the parser makes of the body [bodyStart, part.end) split by `boundary`.
void AddChildParts(const std::string& text, const PartRegion& part, std::size_t bodyStart,
                   const std::string& boundary, std::vector<PartRegion>& pending)
{
    std::size_t partStart = bodyStart;
    std::size_t delimiterStart = 0;
    std::size_t boundaryEnd = 0;
    bool lastPart = false;
    auto delimiter = NextDelimiter(text, boundary, bodyStart, part.end, delimiterStart,
                                   boundaryEnd);
    for (int index = 0; !lastPart && delimiter; ++index)
    {
        const std::size_t partEnd = delimiterStart;
        if (boundaryEnd + 1 < part.end && text.compare(boundaryEnd, 2, "--") == 0)
        {
            lastPart = true;
            boundaryEnd += 2;
        }
        while (boundaryEnd < part.end && IsSpaceOrTab(text[boundaryEnd]))
        {
            ++boundaryEnd;
        }
        if (boundaryEnd + 1 < part.end && text.compare(boundaryEnd, 2, "\r\n") == 0)
        {
            boundaryEnd += 2;
        }
        else if (boundaryEnd < part.end && text[boundaryEnd] == '\n')
        {
            ++boundaryEnd;
        }
        // What comes before the first delimiter is the prologue, which is not parsed.
        if (index > 0)
        {
            pending.push_back(
                {std::min(partStart, partEnd), std::max(partStart, partEnd), part.depth + 1});
        }
        partStart = boundaryEnd;
        delimiter = NextDelimiter(text, boundary, boundaryEnd, part.end, delimiterStart,
                                  boundaryEnd);
    }
    // Without a closing delimiter the rest is one more part. (When the next delimiter lies past
    // the part, the parser takes the rest as its epilogue; counting it as a part only counts more.)
    if (!lastPart)
    {
        pending.push_back({partStart, part.end, part.depth + 1});
    }
}

} // namespace

std::size_t MimeNestingDepth(const std::string& text, std::size_t limit)
{
    std::vector<PartRegion> pending{{0, text.size(), 1}};
    std::size_t deepest = 0;
    while (!pending.empty())
    {
        const PartRegion part = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, part.depth);
        if (deepest > limit)
        {
            return deepest;
        }
        std::size_t bodyStart = part.start;
        const std::optional<std::string> boundary = SplittingBoundary(text, part, bodyStart);
        if (!boundary)
        {
            return limit + 1;
        }
        if (!boundary->empty())
        {
            AddChildParts(text, part, bodyStart, *boundary, pending);
        }
    }
    return deepest;
}

} // namespace wrapper
} // namespace vmime
