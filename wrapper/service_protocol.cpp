/*
 * Maps service names to protocols, and protocols to trace words, by exact, case-sensitive
 * comparison. "imap" and "imaps" give the same protocol, so IsTlsFromStart must be asked with the
 * name.
 */
#include "wrapper/service_protocol.h"

#include <stdexcept>

#include <gnutls/gnutls.h>

namespace vmime {
namespace wrapper {

ServiceProtocol ServiceProtocolOf(const std::string& serviceName)
{
    if (serviceName == "imap" || serviceName == "imaps")
        return ServiceProtocol::Imap;
    if (serviceName == "pop3" || serviceName == "pop3s")
        return ServiceProtocol::Pop3;
    if (serviceName == "smtp" || serviceName == "smtps")
        return ServiceProtocol::Smtp;
    throw std::invalid_argument("Unknown mail service: " + serviceName);
}

bool IsTlsFromStart(const std::string& serviceName)
{
    return serviceName == "imaps" || serviceName == "pop3s" || serviceName == "smtps";
}

const char* ChannelWord(ServiceProtocol protocol)
{
    switch (protocol) {
    case ServiceProtocol::Imap:
        return "IMAP";
    case ServiceProtocol::Pop3:
        return "POP3";
    case ServiceProtocol::Smtp:
        // Smtp shares the return after the switch, which gives every path a value.
        break;
    }
    return "SMTP";
}

std::string TlsLibraryVersion()
{
    // A null argument demands no minimum version, so the call returns the version of the library
    // loaded at run time.
    return std::string("GnuTLS ") + gnutls_check_version(nullptr);
}

} // namespace wrapper
} // namespace vmime
