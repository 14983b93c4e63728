/*
 * Plays a scripted, misbehaving server on the connections that LoopbackServer hands over, each on
 * its own thread. Serve sends the greeting, then closes, resets or keeps the connection, and
 * closes the socket itself on each way out. With an answer function it splits the input into
 * lines, records them and replies; the record is shared by all connections and guarded by m_lock.
 */
#include "tests/reliability/common/faulty_peer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vandrel::test {
namespace {

bool Send(int connection, const std::string& text)
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process. A partial send counts as failure.
    return text.empty() || ::send(connection, text.data(), text.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(text.size());
}

void Reset(int connection)
{
    // Lingering switched on with a time of zero makes close drop the connection with a TCP reset
    // instead of the normal shutdown.
    linger abortive{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(connection);
}

} // namespace

FaultyPeer::FaultyPeer(PeerScript script, const std::string& address, unsigned short port)
    : m_script(std::move(script)),
      m_server(address, port, [this](int connection, const std::atomic<bool>& stopping) {
          Serve(connection, stopping);
      })
{
}

std::vector<std::string> FaultyPeer::ReceivedLines() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines;
}

void FaultyPeer::Serve(int connection, const std::atomic<bool>& stopping)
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
    while (!stopping)
    {
        pollfd ready = {connection, POLLIN, 0};
        // The 20 ms limit lets the loop notice `stopping` while the client is silent.
        if (::poll(&ready, 1, 20) <= 0)
            continue;
        char block[4096];
        const ssize_t count = ::recv(connection, block, sizeof block, 0);
        if (count <= 0)
            break;
        // Without an answer function the bytes are taken and dropped; receiving still shows when
        // the client has gone.
        if (!m_script.answer)
            continue;
        pending.append(block, static_cast<size_t>(count));
        // A block may hold several lines or part of one: "a\r\nb" yields "a" and leaves "b"
        // pending for the next block.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        {
            std::string line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            {
                // The lock covers only the record, so the answer function runs without it and may
                // run on several connections at once.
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
    sockaddr_in bound = SocketAddress("127.0.0.1", 0);
    socklen_t length = sizeof bound;
    ::bind(probe, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&bound), &length);
    ::close(probe);
    return ntohs(bound.sin_port);
}

} // namespace vandrel::test
