#include "wrapper/net/connection_services.h"

#include <vmime/parsingContext.hpp>

#include "wrapper/abort_switch.h"
#include "wrapper/cert_verifier.h"
#include "wrapper/net/guarded_socket_factory.h"
#include "wrapper/net/mail_protocol.h"
#include "wrapper/net/timeout_factory.h"
#include "wrapper/net/tracer_factory.h"

namespace vmime {
namespace wrapper {

void InstallConnectionServices(vmime::net::service& service, bool allowUntrusted,
                               unsigned short rootCaResourceId)
{
    const std::string serviceName = service.getProtocolName();
    const MailProtocol& protocol = ProtocolOfService(serviceName);
    service.setCertificateVerifier(
        vmime::make_shared<cCertVerifier>(allowUntrusted, rootCaResourceId));
    service.setTimeoutHandlerFactory(vmime::make_shared<TimeoutFactory>());
    service.setTracerFactory(vmime::make_shared<TracerFactory>());
    service.setSocketFactory(
        vmime::make_shared<GuardedSocketFactory>(protocol.channel, IsTlsFromStart(serviceName)));
    // Mail with unencoded UTF-8 in its header fields (RFC 6532) is common; read as the
    // default us-ascii, every such character would come out as replacement characters.
    // Set once: connections are set up on several threads at a time.
    static const bool utf8Headers = [] {
        vmime::parsingContext::getDefaultContext().setInternationalizedEmailSupport(true);
        return true;
    }();
    (void)utf8Headers;
}

void ConnectService(vmime::net::service& service)
{
    if (!service.isConnected())
        SetAbortFlag(false);
    service.connect();
}

} // namespace wrapper
} // namespace vmime
