/*
 * Lets tests disturb a running Dovecot: doveadm tells which processes serve a user, signals go to
 * those processes, and the control script stops and starts the whole server. The waiting functions
 * poll with short sleeps, either the lines clients sent according to the raw log or the list of
 * sessions. KillDovecot goes round the script for the kill itself and calls it afterwards to clean
 * up.
 */
#include "tests/reliability/common/dovecot_control.h"

#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace vandrel::test {
namespace {

const std::string kDovecotScript = std::string(VANDREL_SOURCE_DIR) + "/scripts/dovecot.sh";

std::string Who(const std::string& user)
{
    return RunCommandOrDie({"doveadm", "-c", Env().DovecotConfig(), "who", "-1", user});
}

// Exited, or a zombie: the containers here reap orphans late.
bool ProcessGone(int pid)
{
    // A process that no longer exists has no status file; the stream then fails at once, the loop
    // is skipped and the process counts as gone.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string field, state;
    while (status >> field)
        if (field == "State:" && status >> state)
            return state == "Z";
    return true;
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
        // The heading drops out here, since its words do not give the user, the protocol and a
        // numeric process id.
        if (words >> name >> protocol >> pid && name == user && protocol == "imap")
            processes.push_back(pid);
    }
    return processes;
}

void SignalProcesses(const std::vector<int>& processes, int signal)
{
    // The result of kill is ignored, so a process that ended after it was listed does not keep the
    // signal from the others.
    for (int pid : processes)
        ::kill(pid, signal);
}

std::vector<int> SignalImapProcesses(const std::string& user, int signal)
{
    // The list is taken before the signal, because killed processes would be missing from a later
    // one and stopped ones must be known to be continued.
    std::vector<int> processes = ImapProcessesOf(user);
    SignalProcesses(processes, signal);
    return processes;
}

bool WaitForClientLine(const std::string& user, const std::string& text, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!SomeClientLineContains(user, text))
    {
        // The deadline is looked at only after a failed search, so a line that is already there
        // counts even with a limit of zero.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool WaitUntilNoSession(const std::string& user)
{
    // The pauses add up to 1500 * 20 ms = 30 s, not counting the doveadm run of each attempt.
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

void KillDovecot()
{
    int master = 0;
    std::ifstream(Env().Dir() + "/dovecot/run/master.pid") >> master;
    // The children are collected before anything is killed: once the master is dead they get
    // another parent, and the comparison with its process id would miss them.
    std::vector<int> processes = {master};
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        // Entries of /proc without a status file leave the parent at 0 and are passed over.
        std::ifstream status(entry.path() / "status");
        std::string field;
        int parent = 0;
        while (status >> field)
            if (field == "PPid:" && status >> parent)
                break;
        if (master > 0 && parent == master)
            processes.push_back(std::atoi(entry.path().filename().c_str()));
    }
    SignalProcesses(processes, SIGKILL);
    for (int pid : processes)
        while (!ProcessGone(pid))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Forgets the dead master, so that the next start does not take it for a running one.
    StopDovecot();
}

void RestartDovecot()
{
    StopDovecot();
    StartDovecot();
}

} // namespace vandrel::test
