#ifndef VANDREL_WRAPPER_NET_TIMEOUT_HANDLER_H
#define VANDREL_WRAPPER_NET_TIMEOUT_HANDLER_H

#include <cstdint>

#include <vmime/net/timeoutHandler.hpp>

namespace vmime {
namespace wrapper {

// Gives up any wait of the mail library after a fixed time without activity
// (30 seconds unless changed); the time is never extended.
class TimeoutHandler : public vmime::net::timeoutHandler
{
public:
    TimeoutHandler();

    // True when at least the limit has passed since the last reset.
    bool isTimeOut() override;
    void resetTimeOut() override;
    // Always false: the waiting operation is given up.
    bool handleTimeOut() override;

    // Changes the limit; zero or a negative value makes every wait time out.
    void SetTimeoutSeconds(int seconds);

protected:
    // Whole seconds since 1970-01-01 UTC.
    virtual std::int64_t CurrentTime() const;

private:
    std::int64_t m_start;
    std::int64_t m_timeoutSeconds;
};

} // namespace wrapper
} // namespace vmime

#endif
