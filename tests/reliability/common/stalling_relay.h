#ifndef VANDREL_TESTS_RELIABILITY_COMMON_STALLING_RELAY_H
#define VANDREL_TESTS_RELIABILITY_COMMON_STALLING_RELAY_H

#include "tests/reliability/common/loopback_server.h"

#include <atomic>
#include <chrono>
#include <string>

namespace vandrel::test {

// A TCP relay on a loopback address to a port of 127.0.0.1: it passes every byte on in both
// directions, each piece after `delay`, until Stall() makes it pass nothing more, so that a
// client stands before a server that has stopped answering in the middle of an exchange.
class StallingRelay
{
public:
    StallingRelay(const std::string& listen_address, unsigned short target_port,
                  std::chrono::milliseconds delay);

    unsigned short Port() const { return m_server.Port(); }
    void Stall() { m_stalled = true; }

private:
    void Relay(int client, const std::atomic<bool>& stopping);

    const unsigned short m_targetPort;
    const std::chrono::milliseconds m_delay;
    std::atomic<bool> m_stalled{false};
    LoopbackServer m_server; // last: its threads use the members above
};

} // namespace vandrel::test

#endif
