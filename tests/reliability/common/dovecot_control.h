#ifndef VANDREL_TESTS_RELIABILITY_COMMON_DOVECOT_CONTROL_H
#define VANDREL_TESTS_RELIABILITY_COMMON_DOVECOT_CONTROL_H

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace vandrel::test {

// Process ids of the Dovecot processes that serve the user's IMAP sessions right now.
std::vector<int> ImapProcessesOf(const std::string& user);

// Sends `signal` to every process of ImapProcessesOf(user); returns the processes signalled.
std::vector<int> SignalImapProcesses(const std::string& user, int signal);

// Sends `signal` to each of `processes` (already gone ones are skipped).
void SignalProcesses(const std::vector<int>& processes, int signal);

// Lets stopped processes run again (SIGCONT) when it goes, whatever the test's outcome.
class ContinueWhenDone
{
public:
    explicit ContinueWhenDone(std::vector<int> processes) : m_processes(std::move(processes)) {}
    ~ContinueWhenDone() { SignalProcesses(m_processes, SIGCONT); }
    ContinueWhenDone(const ContinueWhenDone&) = delete;
    ContinueWhenDone& operator=(const ContinueWhenDone&) = delete;

private:
    std::vector<int> m_processes;
};

// Waits until a client of the user has sent a line containing `text` since the last
// ClearRawlog; false when none has within `limit`.
bool WaitForClientLine(const std::string& user, const std::string& text,
                       std::chrono::seconds limit = std::chrono::seconds(30));

// Waits until the user has no IMAP session left (at most 30 s); false if some remain.
bool WaitUntilNoSession(const std::string& user);

// Stops the whole Dovecot and starts it again with the same configuration.
void RestartDovecot();

// Stops or starts the whole Dovecot (scripts/dovecot.sh).
void StopDovecot();
void StartDovecot();

// Kills (SIGKILL) Dovecot's master and every process it started, all at once, as a crash of
// the whole server would end them, and waits until they are gone; StartDovecot brings it back.
void KillDovecot();

} // namespace vandrel::test

#endif
