/*
 * Serves one raw text as if it were a fetched message. The constructor parses the header once, up
 * to the cut that HeaderLength finds, while extract copies ranges of the unchanged text and
 * getParsedMessage parses all of it. Access by MIME structure or single part throws
 * operation_not_supported, so a reader has to work from the whole text.
 */
#include "fuzz/raw_message.h"

#include <algorithm>

#include <vmime/exception.hpp>
#include <vmime/message.hpp>
#include <vmime/utility/progressListener.hpp>

namespace vandrel::fuzz {

namespace {

// Where the header ends: after the first empty line, or the whole text without one.
size_t HeaderLength(const std::string& raw)
{
    const size_t crlf = raw.find("\r\n\r\n");
    const size_t lf = raw.find("\n\n");
    if (crlf == std::string::npos && lf == std::string::npos)
        return raw.size();
    // npos is the largest size_t, so a separator that is absent loses the comparison. For "A:
    // b\n\nhi" lf is 4 and the header is 6 characters long, empty line included.
    return crlf < lf ? crlf + 4 : lf + 2;
}

} // namespace

RawMessage::RawMessage(std::string raw)
    : m_raw(std::move(raw)), m_header(vmime::make_shared<vmime::header>())
{
    // Reads m_raw because the parameter raw has already been moved from.
    m_header->parse(m_raw.substr(0, HeaderLength(m_raw)));
}

vmime::shared_ptr<const vmime::net::messageStructure> RawMessage::getStructure() const
{
    throw vmime::exceptions::operation_not_supported();
}

vmime::shared_ptr<vmime::net::messageStructure> RawMessage::getStructure()
{
    throw vmime::exceptions::operation_not_supported();
}

vmime::shared_ptr<const vmime::header> RawMessage::getHeader() const
{
    return m_header;
}

void RawMessage::extract(vmime::utility::outputStream& os,
                         vmime::utility::progressListener* progress, const size_t start,
                         const size_t length, const bool) const
{
    // Both values are clamped to the text: start 12 in a text of 10 gives from 10 and count 0, and
    // an oversized length reads to the end.
    const size_t from = std::min(start, m_raw.size());
    const size_t count = std::min(length, m_raw.size() - from);
    if (progress)
        progress->start(count);
    os.write(m_raw.data() + from, count);
    if (progress)
    {
        progress->progress(count, count);
        progress->stop(count);
    }
}

void RawMessage::extractPart(vmime::shared_ptr<const vmime::net::messagePart>,
                             vmime::utility::outputStream&, vmime::utility::progressListener*,
                             const size_t, const size_t, const bool) const
{
    throw vmime::exceptions::operation_not_supported();
}

void RawMessage::fetchPartHeader(vmime::shared_ptr<vmime::net::messagePart>)
{
    throw vmime::exceptions::operation_not_supported();
}

vmime::shared_ptr<vmime::message> RawMessage::getParsedMessage()
{
    // Builds a new tree on each call, so changes to one don't show in the next.
    auto parsed = vmime::make_shared<vmime::message>();
    parsed->parse(m_raw);
    return parsed;
}

std::unique_ptr<vmime::wrapper::cEmailParser> ParserOfRawText(const std::string& raw)
{
    return std::make_unique<vmime::wrapper::cEmailParser>(nullptr,
                                                          vmime::make_shared<RawMessage>(raw),
                                                          "IMAP");
}

} // namespace vandrel::fuzz
