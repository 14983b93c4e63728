#include "tests/reliability/common/dovecot_control.h"

#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <csignal>
#include <sstream>
#include <thread>

namespace vandrel::test {
namespace {

const std::string kDovecotScript = std::string(VANDREL_SOURCE_DIR) + "/scripts/dovecot.sh";

std::string Who(const std::string& user)
{
    return RunCommandOrDie({"doveadm", "-c", Env().DovecotConfig(), "who", "-1", user});
}

bool SomeClientLineContains(const std::string& user, const std::string& text)
{
    for (const auto& line : RawlogClientLines(user))
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::vector<int> ImapProcessesOf(const std::string& user)
{
    // One line per connection: "user11   imap  24766 127.0.0.1" after a heading line.
    std::istringstream lines(Who(user));
    std::vector<int> processes;
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string name, protocol;
        int pid = 0;
        if (words >> name >> protocol >> pid && name == user && protocol == "imap")
            processes.push_back(pid);
    }
    return processes;
}

void SignalProcesses(const std::vector<int>& processes, int signal)
{
    for (int pid : processes)
        ::kill(pid, signal);
}

std::vector<int> SignalImapProcesses(const std::string& user, int signal)
{
    std::vector<int> processes = ImapProcessesOf(user);
    SignalProcesses(processes, signal);
    return processes;
}

bool WaitForClientLine(const std::string& user, const std::string& text, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!SomeClientLineContains(user, text))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool WaitUntilNoSession(const std::string& user)
{
    for (int attempt = 0; attempt < 1500; ++attempt)
    {
        if (ImapProcessesOf(user).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void StopDovecot()
{
    RunCommandOrDie({kDovecotScript, "stop", Env().Dir()});
}

void StartDovecot()
{
    RunCommandOrDie({kDovecotScript, "start", Env().Dir()});
}

void RestartDovecot()
{
    StopDovecot();
    StartDovecot();
}

} // namespace vandrel::test
