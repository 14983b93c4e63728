#include "wrapper/net/timeout_handler.h"

#include <ctime>

namespace vmime {
namespace wrapper {

namespace {
const std::int64_t kDefaultTimeoutSeconds = 30;
}

TimeoutHandler::TimeoutHandler()
    : m_start(static_cast<std::int64_t>(std::time(nullptr))),
      m_timeoutSeconds(kDefaultTimeoutSeconds)
{
}

bool TimeoutHandler::isTimeOut()
{
    return CurrentTime() - m_start >= m_timeoutSeconds;
}

void TimeoutHandler::resetTimeOut()
{
    m_start = CurrentTime();
}

bool TimeoutHandler::handleTimeOut()
{
    return false;
}

void TimeoutHandler::SetTimeoutSeconds(int seconds)
{
    m_timeoutSeconds = seconds;
}

std::int64_t TimeoutHandler::CurrentTime() const
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace wrapper
} // namespace vmime
