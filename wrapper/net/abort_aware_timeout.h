#ifndef VANDREL_WRAPPER_NET_ABORT_AWARE_TIMEOUT_H
#define VANDREL_WRAPPER_NET_ABORT_AWARE_TIMEOUT_H

#include <vmime/net/timeoutHandler.hpp>

namespace vmime {
namespace wrapper {

// Handed to vmime's own socket in place of the connection's time-out handler: while the abort
// switch is set every wait counts as timed out and is given up, so a connect or wait inside
// the library ends within one of its polling rounds.
class AbortAwareTimeout : public vmime::net::timeoutHandler
{
public:
    explicit AbortAwareTimeout(vmime::shared_ptr<vmime::net::timeoutHandler> connectionTimeout);

    bool isTimeOut() override;
    void resetTimeOut() override;
    bool handleTimeOut() override;

private:
    vmime::shared_ptr<vmime::net::timeoutHandler> m_connectionTimeout;
};

} // namespace wrapper
} // namespace vmime

#endif
