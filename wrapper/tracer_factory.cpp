#include "wrapper/tracer_factory.h"

#include <atomic>

#include <vmime/exception.hpp>
#include <vmime/net/service.hpp>

#include "wrapper/protocol_tracer.h"

namespace vmime {
namespace wrapper {

namespace {

std::atomic<int> g_imapConnections{0};

// The user name that the library sends but masks in its POP3 USER trace line.
std::string UserNameOf(vmime::net::service& service)
{
    try {
        return service.getAuthenticator()->getUsername();
    } catch (const vmime::exception&) {
        return "";  // no user name configured: the library sends no USER either
    }
}

} // namespace

vmime::shared_ptr<vmime::net::tracer> TracerFactory::create(
    vmime::shared_ptr<vmime::net::service> service, const int /*connectionId*/)
{
    const ServiceProtocol protocol = ServiceProtocolOf(service->getProtocolName());
    const int number = protocol == ServiceProtocol::Imap ? ++g_imapConnections : 0;
    const std::string userName = protocol == ServiceProtocol::Pop3 ? UserNameOf(*service) : "";
    return vmime::make_shared<ProtocolTracer>(protocol, number, userName);
}

} // namespace wrapper
} // namespace vmime
