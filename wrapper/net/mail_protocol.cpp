#include "wrapper/net/mail_protocol.h"

#include <stdexcept>

namespace vmime {
namespace wrapper {

namespace {

const MailProtocol* const kProtocols[] = {&kImapProtocol, &kPop3Protocol, &kSmtpProtocol};

} // namespace

const MailProtocol& ProtocolOfService(const std::string& serviceName)
{
    for (const MailProtocol* protocol : kProtocols)
        if (serviceName == protocol->plainName || serviceName == protocol->secureName)
            return *protocol;
    throw std::invalid_argument("Unknown mail service: " + serviceName);
}

bool IsTlsFromStart(const std::string& serviceName)
{
    for (const MailProtocol* protocol : kProtocols)
        if (serviceName == protocol->secureName)
            return true;
    return false;
}

const MailProtocol* ProtocolOfChannel(const std::string& channel)
{
    for (const MailProtocol* protocol : kProtocols)
        if (channel == protocol->channel)
            return protocol;
    return nullptr;
}

} // namespace wrapper
} // namespace vmime
