/*
 * Wraps the connection's time-out handler so that the abort switch overrides its answers, while
 * resets pass straight through.
 */
#include "wrapper/net/abort_aware_timeout.h"

#include "wrapper/abort_switch.h"

namespace vmime {
namespace wrapper {

AbortAwareTimeout::AbortAwareTimeout(
    vmime::shared_ptr<vmime::net::timeoutHandler> connectionTimeout)
    : m_connectionTimeout(std::move(connectionTimeout))
{
}

bool AbortAwareTimeout::isTimeOut()
{
    return IsAbortRequested() || m_connectionTimeout->isTimeOut();
}

void AbortAwareTimeout::resetTimeOut()
{
    m_connectionTimeout->resetTimeOut();
}

bool AbortAwareTimeout::handleTimeOut()
{
    // False ends the wait, so a set switch keeps the wrapped handler from prolonging it.
    return !IsAbortRequested() && m_connectionTimeout->handleTimeOut();
}

} // namespace wrapper
} // namespace vmime
