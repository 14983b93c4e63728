/*
 * Accepts loopback TCP connections on one thread and hands each to a serving thread of its own.
 * The constructor binds, listens and starts the accept loop, which polls in steps of 20 ms so that
 * it notices the stop flag. The destructor sets that flag, which the serving threads are given
 * too, and joins them all before it closes the listening socket.
 */
#include "tests/reliability/common/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vandrel::test {

sockaddr_in SocketAddress(const std::string& address, unsigned short port)
{
    sockaddr_in socket_address{};
    socket_address.sin_family = AF_INET;
    socket_address.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &socket_address.sin_addr) != 1)
        throw std::invalid_argument("not an IPv4 address: " + address);
    return socket_address;
}

LoopbackServer::LoopbackServer(const std::string& address, unsigned short port, Serve serve)
    : m_serve(std::move(serve))
{
    m_listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(m_listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in bound = SocketAddress(address, port);
    socklen_t length = sizeof bound;
    if (m_listening < 0 ||
        ::bind(m_listening, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
        ::listen(m_listening, 16) != 0 ||
        ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
    // getsockname has written the bound address back into `bound`, so a request for port 0 yields
    // the port the system picked.
    m_port = ntohs(bound.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    m_stopping = true;
    // The acceptor ends first: it alone appends to m_servers, so the loop below walks a vector
    // that no longer changes.
    m_acceptor.join();
    for (auto& server : m_servers)
        server.join();
    ::close(m_listening);
}

void LoopbackServer::AcceptLoop()
{
    while (!m_stopping)
    {
        pollfd ready = {m_listening, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        const int connection = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++m_connections;
        m_servers.emplace_back([this, connection] { m_serve(connection, m_stopping); });
    }
}

} // namespace vandrel::test
