/*
 * Counts connections down once armed, runs the action on the one that reaches zero, then hands
 * each to RelayBytes.
 */
#include "tests/sql/differential/expunging_relay.h"

#include "tests/reliability/common/relay_bytes.h"

namespace vandrel::test {
namespace {

constexpr unsigned short kImapsPort = 993;

} // namespace

ExpungingRelay::ExpungingRelay(const std::string& listen_address, std::function<void()> action)
    : m_action(std::move(action)),
      m_server(listen_address, kImapsPort,
               [this](int client, const std::atomic<bool>& stopping) { Relay(client, stopping); })
{
}

void ExpungingRelay::Relay(int client, const std::atomic<bool>& stopping)
{
    // Zero means idle; from 2, the first connection leaves 1 and the second reaches 0.
    if (m_untilAction > 0 && --m_untilAction == 0)
    {
        // Runs before any relaying, so this connection's session starts after the change.
        m_action();
        m_actionRan = true;
    }
    RelayBytes(client, kImapsPort, stopping, std::chrono::milliseconds(0), [] { return false; });
}

} // namespace vandrel::test
