#include "wrapper/net/guarded_socket_factory.h"

#include <vmime/platform.hpp>

#include "wrapper/net/guarded_socket.h"

namespace vmime {
namespace wrapper {

GuardedSocketFactory::GuardedSocketFactory(const char* channel, bool tlsFromStart)
    : m_channel(channel),
      m_tlsFromStart(tlsFromStart),
      m_platformSockets(vmime::platform::getHandler()->getSocketFactory())
{
}

vmime::shared_ptr<vmime::net::socket> GuardedSocketFactory::create()
{
    return create(nullptr);
}

vmime::shared_ptr<vmime::net::socket> GuardedSocketFactory::create(
    vmime::shared_ptr<vmime::net::timeoutHandler> timeoutHandler)
{
    return vmime::make_shared<GuardedSocket>(m_channel, m_tlsFromStart, m_platformSockets,
                                             std::move(timeoutHandler));
}

} // namespace wrapper
} // namespace vmime
