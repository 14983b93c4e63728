#include "tests/reliability/common/faulty_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vandrel::test {
namespace {

sockaddr_in Address(const std::string& address, unsigned short port)
{
    sockaddr_in socket_address{};
    socket_address.sin_family = AF_INET;
    socket_address.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &socket_address.sin_addr) != 1)
        throw std::invalid_argument("not an IPv4 address: " + address);
    return socket_address;
}

bool Send(int connection, const std::string& text)
{
    return text.empty() || ::send(connection, text.data(), text.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(text.size());
}

void Reset(int connection)
{
    linger abortive{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(connection);
}

} // namespace

FaultyPeer::FaultyPeer(PeerScript script, const std::string& address, unsigned short port)
    : m_script(std::move(script))
{
    m_listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(m_listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in bound = Address(address, port);
    socklen_t length = sizeof bound;
    if (m_listening < 0 || ::bind(m_listening, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
        ::listen(m_listening, 16) != 0 ||
        ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
    m_port = ntohs(bound.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

FaultyPeer::~FaultyPeer()
{
    m_stopping = true;
    m_acceptor.join();
    for (auto& server : m_servers)
        server.join();
    ::close(m_listening);
}

std::vector<std::string> FaultyPeer::ReceivedLines() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines;
}

void FaultyPeer::AcceptLoop()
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
        m_servers.emplace_back([this, connection] { Serve(connection); });
    }
}

void FaultyPeer::Serve(int connection)
{
    if (!Send(connection, m_script.greeting) || m_script.ending == PeerScript::Ending::close)
    {
        ::close(connection);
        return;
    }
    if (m_script.ending == PeerScript::Ending::reset)
    {
        Reset(connection);
        return;
    }
    std::string pending;
    while (!m_stopping)
    {
        pollfd ready = {connection, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        char block[4096];
        const ssize_t count = ::recv(connection, block, sizeof block, 0);
        if (count <= 0)
            break;
        if (!m_script.answer)
            continue;
        pending.append(block, static_cast<size_t>(count));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        {
            std::string line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_lines.push_back(line);
            }
            Send(connection, m_script.answer(line));
        }
    }
    ::close(connection);
}

unsigned short UnusedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in bound = Address("127.0.0.1", 0);
    socklen_t length = sizeof bound;
    ::bind(probe, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&bound), &length);
    ::close(probe);
    return ntohs(bound.sin_port);
}

} // namespace vandrel::test
