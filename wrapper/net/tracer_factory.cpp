#include "wrapper/net/tracer_factory.h"

#include <atomic>

#include <vmime/net/service.hpp>

#include "wrapper/net/protocol_tracer.h"

namespace vmime {
namespace wrapper {

namespace {

std::atomic<int> g_imapConnections{0};

// The user name that the library sends but masks in its POP3 USER trace line: the service's
// "auth.username" property, read directly since the authenticator knows its service only
// once the connection authenticates.
std::string UserNameOf(vmime::net::service& service)
{
    const vmime::net::serviceInfos& infos = service.getInfos();
    return infos.getPropertyValue<vmime::string>(service.getSession(),
                                                 vmime::net::serviceInfos::property::AUTH_USERNAME);
}

} // namespace

vmime::shared_ptr<vmime::net::tracer> TracerFactory::create(
    vmime::shared_ptr<vmime::net::service> service, const int /*connectionId*/)
{
    const MailProtocol& protocol = ProtocolOfService(service->getProtocolName());
    const int number = protocol == kImapProtocol ? ++g_imapConnections : 0;
    const std::string userName = protocol == kPop3Protocol ? UserNameOf(*service) : "";
    return vmime::make_shared<ProtocolTracer>(protocol, number, userName);
}

} // namespace wrapper
} // namespace vmime
