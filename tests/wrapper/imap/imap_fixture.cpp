/*
 * Prepares connections and mailboxes for the IMAP tests and shows what the server saw of them.
 * NewImap sets up an object without connecting, so a login appears only after its first operation.
 * The client's commands are read from the raw log and the logins from Dovecot's own log, while
 * doveadm lists and ends sessions. Counts are final only once the sessions have ended, so tests
 * call WaitUntilLoggedOut before relying on them.
 */
#include "tests/wrapper/imap/imap_fixture.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

namespace vmime::wrapper::test {

// Widens byte by byte, which is right for ASCII only: a two-byte UTF-8 character would become two
// wrong ones.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

std::unique_ptr<cImap> NewImap(const std::string& user, int securityMode, const wchar_t* server,
                               bool allowUntrusted)
{
    auto imap = std::make_unique<cImap>(server, 0, securityMode, allowUntrusted, IDR_ROOT_CA);
    imap->SetCredentials(Wide(user).c_str(), Wide(vandrel::test::PasswordOf(user)).c_str());
    return imap;
}

std::unique_ptr<cEmailParser> Fetch(cImap& imap, int index)
{
    return std::unique_ptr<cEmailParser>(imap.FetchMessage(index));
}

void FillMailbox(const std::string& user, const std::vector<std::string>& messages)
{
    vandrel::test::ClearMailbox(user);
    for (const std::string& message : messages)
    {
        vandrel::test::SaveMessage(user, message);
    }
}

std::string SimpleMessage(const std::string& subject, const std::string& body)
{
    return "From: someone@example.org\r\nTo: user@localhost\r\nSubject: " + subject + "\r\n\r\n" +
           body + "\r\n";
}

// Counts lines, not occurrences, and matches anywhere in the line, so "STORE" would also count
// "UID STORE".
int CountClientLines(const std::string& user, const std::string& text)
{
    const auto lines = vandrel::test::RawlogClientLines(user);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

void KickUser(const std::string& user)
{
    vandrel::test::RunCommandOrDie(
        {"doveadm", "-c", vandrel::test::Env().DovecotConfig(), "kick", user});
    // The kick only signals the sessions: wait until they are gone, or the next command could
    // still reach one of them.
    WaitUntilLoggedOut(user);
}

void WaitUntilLoggedOut(const std::string& user)
{
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        const std::string sessions = vandrel::test::RunCommandOrDie(
            {"doveadm", "-c", vandrel::test::Env().DovecotConfig(), "who", user});
        // The line break before and the space after the name make it match a whole first column,
        // so "user5" is not found in a line for "user50".
        if (sessions.find("\n" + user + " ") == std::string::npos)
        {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // 500 rounds of 20 ms make the 10 s. The failure is recorded but the caller carries on.
    ADD_FAILURE() << "sessions of " << user << " still open after 10 s";
}

std::vector<std::string> LoginLines(const std::string& user)
{
    std::ifstream log(vandrel::test::Env().Dir() + "/dovecot/log/dovecot.log");
    const std::string marker = "Login: user=<" + user + ">";
    std::vector<std::string> logins;
    std::string line;
    while (std::getline(log, line))
    {
        if (line.find(marker) != std::string::npos)
        {
            logins.push_back(line);
        }
    }
    return logins;
}

// Gives up after 100 rounds of 20 ms, about 2 s, and then returns an empty string without
// recording a failure.
std::string NextLoginLine(const std::string& user, std::size_t before)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto logins = LoginLines(user);
        if (logins.size() > before)
        {
            return logins.back();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

} // namespace vmime::wrapper::test
