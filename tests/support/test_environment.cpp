#include "tests/support/test_environment.h"

#include "tests/support/run_command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vandrel::test {
namespace {

bool ServersRunning(const std::string& dir)
{
    // A missing, empty or non-numeric pid file makes the extraction fail and counts as not
    // running. A pid whose process has gone has no entry under /proc, so a leftover file alone is
    // not enough.
    std::ifstream pid_file(dir + "/dovecot/run/master.pid");
    int pid = 0;
    if (!(pid_file >> pid))
        return false;
    return fs::exists("/proc/" + std::to_string(pid));
}

// doveadm [-f flow] COMMAND WORDS -u USER ARGUMENTS...
std::vector<std::string> Doveadm(const std::string& user, const std::vector<std::string>& command,
                                 const std::vector<std::string>& arguments, bool flow = false)
{
    // doveadm takes -c and -f as global options, so they stand before the command words; -u
    // belongs to the command and follows it.
    std::vector<std::string> argv = {"doveadm", "-c", Env().DovecotConfig()};
    if (flow)
        argv.insert(argv.end(), {"-f", "flow"});
    argv.insert(argv.end(), command.begin(), command.end());
    argv.insert(argv.end(), {"-u", user});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

} // namespace

TestEnvironment::TestEnvironment(std::string dir) : m_dir(std::move(dir)) {}

const TestEnvironment& Env()
{
    // Runs once, on the first call: a later change of VANDREL_TEST_DIR has no effect.
    static const TestEnvironment environment = [] {
        const char* dir = std::getenv("VANDREL_TEST_DIR");
        std::string chosen = dir != nullptr ? dir : "/tmp/vandrel-test";
        if (!ServersRunning(chosen))
        {
            std::fprintf(stderr,
                         "The test mail servers are not running under %s.\n"
                         "Start them with: scripts/test-servers.sh start %s\n",
                         chosen.c_str(), chosen.c_str());
            std::exit(1);
        }
        return TestEnvironment(chosen);
    }();
    return environment;
}

std::string PasswordOf(const std::string& user)
{
    // With position 0, rfind can match only at the start, so this is a prefix test: "user12" gives
    // "pass12".
    if (user.rfind("user", 0) == 0)
        return "pass" + user.substr(4);
    if (user == "umlaut")
        return "pässwörd";
    return user + "-password";
}

void ClearMailbox(const std::string& user)
{
    RunCommandOrDie(Doveadm(user, {"expunge"}, {"mailbox", "INBOX", "all"}));
}

void SaveMessage(const std::string& user, const std::string& raw_message)
{
    RunCommandOrDie(Doveadm(user, {"save"}, {}), raw_message);
}

int MailboxMessageCount(const std::string& user)
{
    std::string output =
        RunCommandOrDie(Doveadm(user, {"mailbox", "status"}, {"messages", "INBOX"}));
    // "messages=N"
    return std::atoi(output.substr(output.find('=') + 1).c_str());
}

uint32_t MailboxUidValidity(const std::string& user)
{
    std::string output =
        RunCommandOrDie(Doveadm(user, {"mailbox", "status"}, {"uidvalidity", "INBOX"}));
    return static_cast<uint32_t>(std::stoul(output.substr(output.find('=') + 1)));
}

std::vector<uint32_t> MailboxUids(const std::string& user)
{
    std::string output =
        RunCommandOrDie(Doveadm(user, {"fetch"}, {"uid", "mailbox", "INBOX", "all"}, true));
    std::vector<uint32_t> uids;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("uid=", 0) == 0)
            uids.push_back(static_cast<uint32_t>(std::stoul(line.substr(4))));
    return uids;
}

std::vector<std::string> MailboxFlags(const std::string& user)
{
    std::string output =
        RunCommandOrDie(Doveadm(user, {"fetch"}, {"flags", "mailbox", "INBOX", "all"}, true));
    std::vector<std::string> flags;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("flags=", 0) == 0)
            flags.push_back(line.substr(6));
    return flags;
}

void AddFlag(const std::string& user, int position, const std::string& flag)
{
    RunCommandOrDie(
        Doveadm(user, {"flags", "add"}, {flag, "mailbox", "INBOX", std::to_string(position + 1)}));
}

void ExpungeDeleted(const std::string& user)
{
    RunCommandOrDie(Doveadm(user, {"expunge"}, {"mailbox", "INBOX", "deleted"}));
}

void ClearRawlog(const std::string& user)
{
    for (const auto& entry : fs::directory_iterator(Env().Dir() + "/rawlog/" + user))
        fs::remove(entry.path());
}

std::vector<std::string> RawlogClientLines(const std::string& user)
{
    std::vector<fs::path> sessions;
    for (const auto& entry : fs::directory_iterator(Env().Dir() + "/rawlog/" + user))
        if (entry.path().extension() == ".in")
            sessions.push_back(entry.path());
    // Names are "<date>-<time>.<pid>.<n>.in": sorting them orders the sessions by start.
    std::sort(sessions.begin(), sessions.end());
    std::vector<std::string> lines;
    for (const auto& session : sessions)
    {
        std::ifstream in(session, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
        {
            // getline splits at the line feed and leaves the carriage return of a CRLF line end.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace vandrel::test
