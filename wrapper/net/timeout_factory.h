#ifndef VANDREL_WRAPPER_NET_TIMEOUT_FACTORY_H
#define VANDREL_WRAPPER_NET_TIMEOUT_FACTORY_H

#include <vmime/net/timeoutHandler.hpp>

namespace vmime {
namespace wrapper {

// Gives the mail library a new TimeoutHandler (30-second limit) for every connection.
class TimeoutFactory : public vmime::net::timeoutHandlerFactory
{
public:
    vmime::shared_ptr<vmime::net::timeoutHandler> create() override;
};

} // namespace wrapper
} // namespace vmime

#endif
