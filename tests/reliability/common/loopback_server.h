#ifndef VANDREL_TESTS_RELIABILITY_COMMON_LOOPBACK_SERVER_H
#define VANDREL_TESTS_RELIABILITY_COMMON_LOOPBACK_SERVER_H

#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vandrel::test {

// A TCP listener on a loopback address that serves every connection it accepts on a thread of
// its own, until it goes; the serving function must return soon once `stopping` is set and
// closes the connection itself.
class LoopbackServer
{
public:
    using Serve = std::function<void(int connection, const std::atomic<bool>& stopping)>;

    // Port 0 picks a free port. Throws std::runtime_error when it cannot listen there.
    LoopbackServer(const std::string& address, unsigned short port, Serve serve);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    unsigned short Port() const { return m_port; }
    int Connections() const { return m_connections; }

private:
    void AcceptLoop();

    const Serve m_serve;
    int m_listening = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::vector<std::thread> m_servers;
    std::thread m_acceptor;
};

// The IPv4 socket address of `address` and `port`.
sockaddr_in SocketAddress(const std::string& address, unsigned short port);

} // namespace vandrel::test

#endif
