/*
 * Joins a client socket to a local TCP port and copies bytes both ways on the caller's thread. The
 * loop waits in steps of 20 ms, so that a stop or a hold is noticed while the sockets are idle.
 */
#include "tests/reliability/common/relay_bytes.h"

#include "tests/reliability/common/loopback_server.h"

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
    // The end of the stream, an error and a partial send all end the relay. MSG_NOSIGNAL makes
    // writing to a closed peer an error instead of a SIGPIPE.
    return count > 0 && ::send(to, block, static_cast<size_t>(count), MSG_NOSIGNAL) == count;
}

} // namespace

void RelayBytes(int client, unsigned short target_port, const std::atomic<bool>& stopping,
                std::chrono::milliseconds delay, const std::function<bool()>& held)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target = SocketAddress("127.0.0.1", target_port);
    bool open = ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    while (open && !stopping)
    {
        pollfd ready[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        const bool holding = held();
        if (holding || ::poll(ready, 2, 20) <= 0)
        {
            // While held, the sockets are not polled, so this sleep keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(holding ? 20 : 0));
            continue;
        }
        std::this_thread::sleep_for(delay);
        if (ready[0].revents != 0)
            open = Pass(client, server);
        if (open && ready[1].revents != 0)
            open = Pass(server, client);
    }
    ::close(server);
    ::close(client);
}

} // namespace vandrel::test
