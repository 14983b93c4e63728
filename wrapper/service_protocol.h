#pragma once

#include <string>

namespace vmime {
namespace wrapper {

// The mail protocols whose connections the wrapper traces.
enum class ServiceProtocol { Imap, Pop3, Smtp };

// The protocol of a service named "imap", "imaps", "pop3", "pop3s", "smtp" or "smtps".
// Throws std::invalid_argument for any other name.
ServiceProtocol ServiceProtocolOf(const std::string& serviceName);

// True for the services that are encrypted from the start ("imaps", "pop3s", "smtps").
bool IsTlsFromStart(const std::string& serviceName);

// The word that begins the protocol's trace lines: "IMAP", "POP3" or "SMTP".
const char* ChannelWord(ServiceProtocol protocol);

// Name and version of the TLS library in use, as the connection trace lines show it.
std::string TlsLibraryVersion();

} // namespace wrapper
} // namespace vmime
