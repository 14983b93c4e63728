#ifndef VANDREL_FUZZ_RAW_MESSAGE_H
#define VANDREL_FUZZ_RAW_MESSAGE_H

#include <memory>
#include <string>

#include <vmime/header.hpp>
#include <vmime/net/message.hpp>

#include "wrapper/email_parser.h"

namespace vandrel::fuzz {

// A message of a folder that exists only in memory: its header is what an IMAP header fetch
// gives (the text up to the first empty line, parsed), and its download is the raw text itself.
// It lets cEmailParser read any text without a mail server.
class RawMessage : public vmime::net::message
{
public:
    explicit RawMessage(std::string raw);

    vmime::shared_ptr<const vmime::net::messageStructure> getStructure() const override;
    vmime::shared_ptr<vmime::net::messageStructure> getStructure() override;
    vmime::shared_ptr<const vmime::header> getHeader() const override;
    size_t getNumber() const override { return 1; }
    const uid getUID() const override { return uid("1"); }
    size_t getSize() const override { return m_raw.size(); }
    bool isExpunged() const override { return false; }
    int getFlags() const override { return 0; }
    void setFlags(const int, const int) override {}
    void extract(vmime::utility::outputStream& os, vmime::utility::progressListener* progress,
                 const size_t start, const size_t length, const bool peek) const override;
    void extractPart(vmime::shared_ptr<const vmime::net::messagePart> part,
                     vmime::utility::outputStream& os, vmime::utility::progressListener* progress,
                     const size_t start, const size_t length, const bool peek) const override;
    void fetchPartHeader(vmime::shared_ptr<vmime::net::messagePart> part) override;
    vmime::shared_ptr<vmime::message> getParsedMessage() override;

private:
    std::string m_raw;
    vmime::shared_ptr<vmime::header> m_header;
};

// A parser over `raw` as a connection's FetchMessage hands it out (protocol "IMAP").
std::unique_ptr<vmime::wrapper::cEmailParser> ParserOfRawText(const std::string& raw);

} // namespace vandrel::fuzz

#endif
