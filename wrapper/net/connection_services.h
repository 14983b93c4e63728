#ifndef VANDREL_WRAPPER_NET_CONNECTION_SERVICES_H
#define VANDREL_WRAPPER_NET_CONNECTION_SERVICES_H

#include <vmime/net/service.hpp>

namespace vmime {
namespace wrapper {

// Installs on an unconnected IMAP, POP3 or SMTP service (store or transport) everything the
// wrapper hands the mail library for its connections: the protocol tracer (trace lines with
// passwords and SASL data masked), the socket factory ("Connecting to" lines, abort tests,
// TCP_NODELAY), a new TimeoutFactory and a new cCertVerifier(allowUntrusted, rootCaResourceId).
// Call it once per connection set-up, before ConnectService.
// Throws what cCertVerifier's constructor throws (a missing resource), and std::invalid_argument
// for a service of another protocol.
void InstallConnectionServices(vmime::net::service& service, bool allowUntrusted,
                               unsigned short rootCaResourceId);

// Connects the service the way every store and transport of the wrapper connects: the abort
// switch is cleared first unless the service is connected already (the library then throws
// vmime::exceptions::already_connected). Passes the library's exceptions on unchanged.
void ConnectService(vmime::net::service& service);

} // namespace wrapper
} // namespace vmime

#endif
