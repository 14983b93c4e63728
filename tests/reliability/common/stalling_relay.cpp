/*
 * Joins each client to a target connection of its own, and one thread per client carries both
 * directions. The stall flag is shared by all connections: once it is set, the sockets stay open
 * but nothing is read from them, so neither side sees an end.
 */
#include "tests/reliability/common/stalling_relay.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace vandrel::test {
namespace {

// Moves what `from` has to `to`; false when `from` has ended.
bool Pass(int from, int to)
{
    char block[16384];
    const ssize_t count = ::recv(from, block, sizeof block, 0);
    // A short send counts as the end too, since the rest of the block would be lost.
    return count > 0 && ::send(to, block, static_cast<size_t>(count), MSG_NOSIGNAL) == count;
}

} // namespace

StallingRelay::StallingRelay(const std::string& listen_address, unsigned short target_port,
                             std::chrono::milliseconds delay)
    : m_targetPort(target_port),
      m_delay(delay),
      m_server(listen_address, 0, [this](int client, const std::atomic<bool>& stopping) {
          Relay(client, stopping);
      })
{
}

void StallingRelay::Relay(int client, const std::atomic<bool>& stopping)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target = SocketAddress("127.0.0.1", m_targetPort);
    bool open = ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    while (open && !stopping)
    {
        pollfd ready[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (m_stalled || ::poll(ready, 2, 20) <= 0)
        {
            // While stalled, poll is skipped, so this sleep keeps the loop from spinning;
            // otherwise poll has already waited.
            std::this_thread::sleep_for(std::chrono::milliseconds(m_stalled ? 20 : 0));
            continue;
        }
        // A stall that begins during this delay still lets the current piece through.
        std::this_thread::sleep_for(m_delay);
        if (ready[0].revents != 0)
            open = Pass(client, server);
        if (open && ready[1].revents != 0)
            open = Pass(server, client);
    }
    ::close(server);
    ::close(client);
}

} // namespace vandrel::test
