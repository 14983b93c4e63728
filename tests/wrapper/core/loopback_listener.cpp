#include "tests/wrapper/core/loopback_listener.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace vandrel::test {

namespace {

sockaddr_in Loopback(unsigned short port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

LoopbackListener::LoopbackListener(std::string greeting) : m_greeting(std::move(greeting))
{
    m_listening = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    if (m_listening < 0 ||
        ::bind(m_listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listening, 16) != 0 ||
        ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackListener::~LoopbackListener()
{
    m_stopping = true;
    m_acceptor.join();
    ::close(m_listening);
    for (int accepted : m_accepted)
        ::close(accepted);
}

void LoopbackListener::AcceptLoop()
{
    while (!m_stopping)
    {
        pollfd ready = {m_listening, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        const int accepted = ::accept(m_listening, nullptr, nullptr);
        if (accepted < 0)
            continue;
        if (!m_greeting.empty() &&
            ::send(accepted, m_greeting.data(), m_greeting.size(), MSG_NOSIGNAL) < 0)
        {
            ::close(accepted);
            continue;
        }
        std::lock_guard<std::mutex> hold(m_acceptedLock);
        m_accepted.push_back(accepted);
    }
}

std::vector<int> ClientSocketsTo(unsigned short port)
{
    std::vector<int> sockets;
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (descriptors == nullptr)
        return sockets;
    while (const dirent* entry = ::readdir(descriptors))
    {
        const int descriptor = std::atoi(entry->d_name);
        sockaddr_in peer{};
        socklen_t length = sizeof(peer);
        if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
            peer.sin_family == AF_INET && ntohs(peer.sin_port) == port &&
            peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK))
            sockets.push_back(descriptor);
    }
    ::closedir(descriptors);
    return sockets;
}

} // namespace vandrel::test
