/*
 * Relays each accepted client to the target port on the thread LoopbackServer gives that
 * connection. The stall flag is read again on each pass of the relay loop, so a stall also halts
 * connections already open.
 */
#include "tests/reliability/common/stalling_relay.h"

#include "tests/reliability/common/relay_bytes.h"

namespace vandrel::test {

StallingRelay::StallingRelay(const std::string& listen_address, unsigned short target_port,
                             std::chrono::milliseconds delay)
    : m_targetPort(target_port),
      m_delay(delay),
      m_server(listen_address, 0,
               [this](int client, const std::atomic<bool>& stopping) { Relay(client, stopping); })
{
}

void StallingRelay::Relay(int client, const std::atomic<bool>& stopping)
{
    RelayBytes(client, m_targetPort, stopping, m_delay, [this] { return m_stalled.load(); });
}

} // namespace vandrel::test
