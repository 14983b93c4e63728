#include "wrapper/net/protocol_tracer.h"

#include <algorithm>
#include <cctype>

#include <gsasl.h>
#include <vmime/security/sasl/SASLMechanismFactory.hpp>

#include "wrapper/tls/tls_library_version.h"
#include "wrapper/trace.h"

namespace vmime {
namespace wrapper {

namespace {

const char* const kAuthenticationData = "{Authentication Data}";
const char* const kSaslExchangeState = "SASL exchange";

// What vmime's sockets write into the protocol trace; the wrapper writes its own lines instead.
const char* const kHandshakeNote = "Beginning SSL/TLS handshake";
const char* const kPeerCertificatesNote = "Getting peer certificates";
const char* const kDisconnectNote = "Disconnecting";
const char* const kConnectNotePrefix = "Connecting to ";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string::size_type start = 0;
    while (start < line.size())
    {
        const std::string::size_type end = std::min(line.find(' ', start), line.size());
        if (end > start)
            words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string Join(std::vector<std::string>::const_iterator begin,
                 std::vector<std::string>::const_iterator end, const char* separator = ", ")
{
    std::string joined;
    for (auto word = begin; word != end; ++word)
        joined += (word == begin ? "" : separator) + *word;
    return joined;
}

bool IsSocketNote(const std::string& line)
{
    return line == kHandshakeNote || line == kPeerCertificatesNote || line == kDisconnectNote ||
           StartsWith(line, kConnectNotePrefix);
}

// "AUTH=PLAIN" and friends of an IMAP capability line.
std::string ImapMechanisms(const std::vector<std::string>& words)
{
    std::vector<std::string> mechanisms;
    for (const std::string& word : words)
    {
        if (StartsWith(Upper(word), "AUTH="))
            mechanisms.push_back(word.substr(5, word.find(']') - 5));
    }
    return Join(mechanisms.begin(), mechanisms.end());
}

// The EHLO answer "250-AUTH PLAIN LOGIN" (or "250 AUTH=PLAIN LOGIN") gives "PLAIN, LOGIN".
bool SmtpMechanisms(const std::string& line, std::string& mechanisms)
{
    if (!StartsWith(line, "250-") && !StartsWith(line, "250 "))
        return false;
    std::vector<std::string> words = Words(line.substr(4));
    if (words.empty() || !StartsWith(Upper(words[0]), "AUTH"))
        return false;
    if (StartsWith(Upper(words[0]), "AUTH="))
        words[0].erase(0, 5);
    else
        words.erase(words.begin());
    mechanisms = Join(words.begin(), words.end());
    return true;
}

} // namespace

ProtocolTracer::ProtocolTracer(const MailProtocol& protocol, int connectionNumber,
                               std::string userName)
    : m_protocol(protocol),
      m_channel(protocol.channel),
      m_connectionNumber(connectionNumber),
      m_userName(std::move(userName))
{
}

ProtocolTracer::~ProtocolTracer()
{
    try
    {
        WriteHeldResponse();
    }
    catch (...)
    {
        // A failing trace callback must not end the process while a connection goes away.
    }
}

void ProtocolTracer::traceSend(const vmime::string& line)
{
    if (IsSocketNote(line))
    {
        NoteSocketEvent(line);
        return;
    }
    BeforeLine();
    if (line == "*" && m_protocol != kImapProtocol)
    {
        Trace("%s send > \"*\"  (Cancel SASL)", m_channel);
        return;
    }
    const std::vector<std::string> words = Words(line);
    NoteCommand(words);
    WriteSend(TracedCommand(line, words));
}

void ProtocolTracer::traceReceive(const vmime::string& line)
{
    if (m_skipClosingDot)
    {
        m_skipClosingDot = false;
        if (line == ".")
            return;
    }
    BeforeLine();
    NoteServerMechanisms(line);
    if (m_largeResponseExpected)
    {
        m_largeResponseExpected = false;
        m_holdingResponse = true;
        m_heldResponse = line;
        return;
    }
    WriteRead(TracedResponse(line));
}

void ProtocolTracer::traceSendBytes(const size_t count, const vmime::string& state)
{
    BeforeLine();
    const unsigned long long bytes = count;
    if (state == kSaslExchangeState)
    {
        if (m_protocol == kImapProtocol)
            WriteSend(kAuthenticationData);
        else
            Trace("%s send > %s (%llu Bytes)", m_channel, kAuthenticationData, bytes);
        return;
    }
    if (m_protocol == kImapProtocol)
        WriteSend(""); // the line ending that closes an APPEND's message data
    else if (m_protocol == kSmtpProtocol)
        TraceMessageData(count);
}

void ProtocolTracer::traceReceiveBytes(const size_t /*count*/, const vmime::string& /*state*/)
{
    // Message data itself is never traced; a POP3 download shows its first line only.
    if (!m_holdingResponse)
        return;
    Trace("%s read < \"%s\" + {Large Response}", m_channel, m_heldResponse.c_str());
    m_holdingResponse = false;
    m_skipClosingDot = true;
}

void ProtocolTracer::BeforeLine()
{
    WriteHeldResponse();
    if (m_tlsSessionPending)
    {
        m_tlsSessionPending = false;
        Trace("%s Encrypted TLS session started. (%s)", m_channel, TlsLibraryVersion().c_str());
    }
}

void ProtocolTracer::WriteHeldResponse()
{
    if (!m_holdingResponse)
        return;
    m_holdingResponse = false;
    WriteRead(m_heldResponse);
}

void ProtocolTracer::WriteSend(const std::string& text) const
{
    if (m_protocol == kImapProtocol)
        Trace("IMAP (%d) send > \"%s\"", m_connectionNumber, text.c_str());
    else
        Trace("%s send > \"%s\"", m_channel, text.c_str());
}

void ProtocolTracer::WriteRead(const std::string& text) const
{
    if (m_protocol == kImapProtocol)
        Trace("IMAP (%d) read < \"%s\"", m_connectionNumber, text.c_str());
    else
        Trace("%s read < \"%s\"", m_channel, text.c_str());
}

void ProtocolTracer::WriteSaslStart() const
{
    if (m_protocol == kImapProtocol)
        Trace("SASL (%d) Available mechanisms on this server: %s", m_connectionNumber,
              m_serverMechanisms.c_str());
    else
        Trace("SASL Available mechanisms on this server: %s", m_serverMechanisms.c_str());

    const std::vector<std::string> implemented =
        vmime::security::sasl::SASLMechanismFactory::getInstance()->getSupportedMechanisms();
    Trace("SASL All implemented mechanisms (GSASL %s): %s", GSASL_VERSION,
          Join(implemented.begin(), implemented.end()).c_str());
}

// The TLS session of a STARTTLS stands once its handshake has delivered the peer's
// certificates and the verifier has let the connection go on, that is, when the next line comes.
void ProtocolTracer::NoteSocketEvent(const std::string& line)
{
    if (line == kPeerCertificatesNote && m_startTlsSent)
    {
        m_startTlsSent = false;
        m_tlsSessionPending = true;
    }
}

void ProtocolTracer::NoteServerMechanisms(const std::string& line)
{
    const std::vector<std::string> words = Words(line);
    if (m_protocol == kImapProtocol)
    {
        if (Upper(line).find("CAPABILITY") != std::string::npos)
            m_serverMechanisms = ImapMechanisms(words);
    }
    else if (m_protocol == kPop3Protocol)
    {
        if (!words.empty() && Upper(words[0]) == "SASL")
            m_serverMechanisms = Join(words.begin() + 1, words.end());
    }
    else
    {
        SmtpMechanisms(line, m_serverMechanisms);
    }
}

// IMAP commands begin with their tag.
std::size_t ProtocolTracer::VerbIndex() const
{
    return m_protocol == kImapProtocol ? 1 : 0;
}

std::string ProtocolTracer::Verb(const std::vector<std::string>& words) const
{
    return words.size() > VerbIndex() ? Upper(words[VerbIndex()]) : "";
}

void ProtocolTracer::NoteCommand(const std::vector<std::string>& words)
{
    const std::string verb = Verb(words);
    if (verb == "STARTTLS" || verb == "STLS")
        m_startTlsSent = true;

    if (verb == "AUTHENTICATE" || verb == "AUTH")
    {
        if (!m_saslStarted)
            WriteSaslStart();
        m_saslStarted = true;
        m_inSaslExchange = true;
    }

    m_largeResponseExpected = m_protocol == kPop3Protocol && (verb == "RETR" || verb == "TOP");

    if (m_protocol == kSmtpProtocol && verb == "BDAT")
    {
        m_inChunkedData = true;
        m_lastChunkAnnounced = words.size() > 2 && Upper(words[2]) == "LAST";
    }
}

std::string ProtocolTracer::TracedCommand(const std::string& line,
                                          const std::vector<std::string>& words) const
{
    const std::string verb = Verb(words);
    if (m_protocol == kImapProtocol && verb == "LOGIN")
        return "LOGIN {User} {Password}";
    // An initial SASL response follows the mechanism name.
    const std::size_t mechanismEnd = VerbIndex() + 2;
    if ((verb == "AUTHENTICATE" || verb == "AUTH") && words.size() > mechanismEnd)
        return Join(words.begin(), words.begin() + mechanismEnd, " ") + " " + kAuthenticationData;
    if (m_protocol == kPop3Protocol && StartsWith(line, "PASS "))
        return "PASS {Password}";
    if (m_protocol == kPop3Protocol && line == "USER {username}")
        return "USER " + m_userName;
    return line;
}

std::string ProtocolTracer::TracedResponse(const std::string& line)
{
    if (!m_inSaslExchange)
        return line;
    const bool challenge = m_protocol == kSmtpProtocol
                               ? StartsWith(line, "334")
                               : line == "+" ||
                                     StartsWith(line, m_protocol == kImapProtocol ? "+" : "+ ");
    if (!challenge)
    {
        m_inSaslExchange = false;
        return line;
    }
    return std::string(m_protocol == kSmtpProtocol ? "334 " : "+ ") + kAuthenticationData;
}

void ProtocolTracer::TraceMessageData(size_t count)
{
    if (m_inChunkedData)
    {
        m_chunkedBytes += count;
        if (!m_lastChunkAnnounced)
            return;
        Trace("SMTP send > {Chunked Message Data} (%llu Bytes)", m_chunkedBytes);
        m_inChunkedData = false;
        m_lastChunkAnnounced = false;
        m_chunkedBytes = 0;
        return;
    }
    // The library reports an empty chunk after chunked data; it is not message data.
    if (count > 0)
        Trace("SMTP send > {Message Data} (%llu Bytes)", static_cast<unsigned long long>(count));
}

} // namespace wrapper
} // namespace vmime
