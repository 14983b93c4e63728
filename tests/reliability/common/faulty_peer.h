#ifndef VANDREL_TESTS_RELIABILITY_COMMON_FAULTY_PEER_H
#define VANDREL_TESTS_RELIABILITY_COMMON_FAULTY_PEER_H

#include "tests/reliability/common/loopback_server.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vandrel::test {

// How a FaultyPeer treats every connection it accepts.
struct PeerScript
{
    std::string greeting; // sent first (may be empty)
    // The reply to each line the client sends (without its line end); unset: nothing is read.
    std::function<std::string(const std::string& line)> answer;
    enum class Ending
    {
        stay_silent,
        close,
        reset
    } ending = Ending::stay_silent; // after the greeting
};

// A TCP server on a loopback address that is no mail server: it closes, resets, or speaks
// plain text where TLS is expected, as its script says.
class FaultyPeer
{
public:
    // Port 0 picks a free port.
    explicit FaultyPeer(PeerScript script, const std::string& address = "127.0.0.1",
                        unsigned short port = 0);

    unsigned short Port() const { return m_server.Port(); }
    int Connections() const { return m_server.Connections(); }
    // Every line the clients sent, in order of arrival.
    std::vector<std::string> ReceivedLines() const;

private:
    void Serve(int connection, const std::atomic<bool>& stopping);

    const PeerScript m_script;
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    LoopbackServer m_server; // last: its threads use the members above
};

// A loopback port on which nothing listens (bound once and released, so no one else holds it).
unsigned short UnusedPort();

} // namespace vandrel::test

#endif
