#ifndef VANDREL_TESTS_SQL_DIFFERENTIAL_EXPUNGING_RELAY_H
#define VANDREL_TESTS_SQL_DIFFERENTIAL_EXPUNGING_RELAY_H

#include "tests/reliability/common/loopback_server.h"

#include <atomic>
#include <functional>
#include <string>

namespace vandrel::test {

// A TCP relay on `listen_address`:993 to the test Dovecot (127.0.0.1:993) that lets another
// client act on the mailbox at a chosen moment of a statement: once armed, it runs the action
// before it passes on the connection that comes after the next one. A statement whose search
// and fetch use separate sessions so sees the mailbox change between the two.
class ExpungingRelay
{
public:
    ExpungingRelay(const std::string& listen_address, std::function<void()> action);

    // Runs the action before the second connection from now.
    void Arm() { m_untilAction = 2; }
    bool ActionRan() const { return m_actionRan; }

private:
    void Relay(int client, const std::atomic<bool>& stopping);

    const std::function<void()> m_action;
    std::atomic<int> m_untilAction{0};
    std::atomic<bool> m_actionRan{false};
    LoopbackServer m_server; // last: its threads use the members above
};

} // namespace vandrel::test

#endif
