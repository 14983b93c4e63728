#ifndef VANDREL_WRAPPER_NET_PROTOCOL_TRACER_H
#define VANDREL_WRAPPER_NET_PROTOCOL_TRACER_H

#include <cstddef>
#include <string>
#include <vector>

#include <vmime/net/tracer.hpp>

#include "wrapper/net/mail_protocol.h"

namespace vmime {
namespace wrapper {

// Turns what the mail library reports of one IMAP, POP3 or SMTP connection into the wrapper's
// trace lines. Passwords and SASL data never reach a line: LOGIN, PASS and the data of an
// authentication exchange (both directions) are replaced by placeholders.
class ProtocolTracer : public vmime::net::tracer
{
public:
    // `connectionNumber` appears in IMAP lines; `userName` stands in the POP3 USER line, which
    // the library reports masked.
    ProtocolTracer(const MailProtocol& protocol, int connectionNumber, std::string userName);
    // Writes a response line still held back (see traceReceive).
    ~ProtocolTracer() override;

    void traceSend(const vmime::string& line) override;
    // The first response line to a POP3 RETR or TOP is held until it is known whether the
    // message data follows it.
    void traceReceive(const vmime::string& line) override;
    void traceSendBytes(const size_t count, const vmime::string& state) override;
    void traceReceiveBytes(const size_t count, const vmime::string& state) override;

private:
    void BeforeLine();
    void WriteHeldResponse();
    void WriteSend(const std::string& text) const;
    void WriteRead(const std::string& text) const;
    void WriteSaslStart() const;
    void NoteSocketEvent(const std::string& line);
    void NoteServerMechanisms(const std::string& line);
    std::size_t VerbIndex() const;
    std::string Verb(const std::vector<std::string>& words) const;
    void NoteCommand(const std::vector<std::string>& words);
    std::string TracedCommand(const std::string& line, const std::vector<std::string>& words) const;
    std::string TracedResponse(const std::string& line);
    void TraceMessageData(size_t count);

    const MailProtocol& m_protocol;
    const char* const m_channel;
    const int m_connectionNumber;
    const std::string m_userName;

    std::string m_serverMechanisms;
    bool m_saslStarted = false;
    bool m_inSaslExchange = false;
    bool m_startTlsSent = false;
    bool m_tlsSessionPending = false;

    bool m_largeResponseExpected = false;
    bool m_holdingResponse = false;
    std::string m_heldResponse;
    bool m_skipClosingDot = false;

    bool m_inChunkedData = false;
    bool m_lastChunkAnnounced = false;
    unsigned long long m_chunkedBytes = 0;
};

} // namespace wrapper
} // namespace vmime

#endif
