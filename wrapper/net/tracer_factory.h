#ifndef VANDREL_WRAPPER_NET_TRACER_FACTORY_H
#define VANDREL_WRAPPER_NET_TRACER_FACTORY_H

#include <vmime/net/tracer.hpp>

namespace vmime {
namespace wrapper {

// Makes the ProtocolTracer of every connection of an IMAP, POP3 or SMTP service. IMAP
// connections are numbered 1, 2, ... across the whole process, whatever service made them.
class TracerFactory : public vmime::net::tracerFactory
{
public:
    // Throws std::invalid_argument for a service of another protocol.
    vmime::shared_ptr<vmime::net::tracer> create(vmime::shared_ptr<vmime::net::service> service,
                                                 const int connectionId) override;
};

} // namespace wrapper
} // namespace vmime

#endif
