#ifndef VANDREL_WRAPPER_NET_GUARDED_SOCKET_FACTORY_H
#define VANDREL_WRAPPER_NET_GUARDED_SOCKET_FACTORY_H

#include <string>

#include <vmime/net/socket.hpp>

namespace vmime {
namespace wrapper {

// Makes a GuardedSocket around a socket of vmime's platform for every connection of a service.
class GuardedSocketFactory : public vmime::net::socketFactory
{
public:
    // `channel` and `tlsFromStart` choose the form of the "Connecting to" trace line.
    GuardedSocketFactory(const char* channel, bool tlsFromStart);

    vmime::shared_ptr<vmime::net::socket> create() override;
    vmime::shared_ptr<vmime::net::socket> create(
        vmime::shared_ptr<vmime::net::timeoutHandler> timeoutHandler) override;

private:
    const char* const m_channel;
    const bool m_tlsFromStart;
    vmime::shared_ptr<vmime::net::socketFactory> m_platformSockets;
};

} // namespace wrapper
} // namespace vmime

#endif
