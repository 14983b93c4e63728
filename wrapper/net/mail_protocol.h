#ifndef VANDREL_WRAPPER_NET_MAIL_PROTOCOL_H
#define VANDREL_WRAPPER_NET_MAIL_PROTOCOL_H

#include <string>

namespace vmime {
namespace wrapper {

// What tells the mail protocols apart wherever the wrapper sets up, traces or deletes: one
// description per protocol, and only the three below exist.
struct MailProtocol
{
    const char* channel;    // the word that begins its trace lines: "IMAP", "POP3", "SMTP"
    const char* plainName;  // service name for every security mode but kTlsFromStart
    const char* secureName; // service name for kTlsFromStart, encrypted from the start
    bool saslFallback;      // whether "options.sasl.fallback" is set
    bool deletesByNumber;   // a fetched message is deleted by its number, not by its UID
};

inline constexpr MailProtocol kImapProtocol{"IMAP", "imap", "imaps", true, false};
inline constexpr MailProtocol kPop3Protocol{"POP3", "pop3", "pop3s", true, true};
inline constexpr MailProtocol kSmtpProtocol{"SMTP", "smtp", "smtps", false, false};

// The same protocol: each has its one description above.
constexpr bool operator==(const MailProtocol& a, const MailProtocol& b)
{
    return &a == &b;
}
constexpr bool operator!=(const MailProtocol& a, const MailProtocol& b)
{
    return &a != &b;
}

// The protocol of a service named "imap", "imaps", "pop3", "pop3s", "smtp" or "smtps".
// Throws std::invalid_argument for any other name.
const MailProtocol& ProtocolOfService(const std::string& serviceName);

// True for the services that are encrypted from the start ("imaps", "pop3s", "smtps").
bool IsTlsFromStart(const std::string& serviceName);

// The protocol whose trace word is exactly `channel`, or null for any other text.
const MailProtocol* ProtocolOfChannel(const std::string& channel);

} // namespace wrapper
} // namespace vmime

#endif
