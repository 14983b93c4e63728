#ifndef VANDREL_TESTS_WRAPPER_CORE_LOOPBACK_LISTENER_H
#define VANDREL_TESTS_WRAPPER_CORE_LOOPBACK_LISTENER_H

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vandrel::test {

// A TCP listener on 127.0.0.1 and a free port that accepts every connection, sends `greeting`
// on it and then stays silent, keeping the connection open until the listener goes.
class LoopbackListener
{
public:
    explicit LoopbackListener(std::string greeting = "");
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    unsigned short Port() const { return m_port; }

private:
    void AcceptLoop();

    const std::string m_greeting;
    int m_listening = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_acceptedLock;
    std::vector<int> m_accepted;
    std::thread m_acceptor;
};

// The descriptors of this process's TCP sockets connected to 127.0.0.1 on `port`.
std::vector<int> ClientSocketsTo(unsigned short port);

} // namespace vandrel::test

#endif
