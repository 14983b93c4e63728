// Another statement's close expunges a message while a search runs (user18): the statement
// still fetches the message that its search found, under the position it has now.
#include "tests/reliability/common/dovecot_control.h"
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace vandrel::test {
namespace {

namespace fs = std::filesystem;

const char* const kUser = "user18";

std::string Message(const std::string& subject)
{
    return "From: sender@example.org\r\nTo: reader@example.org\r\nSubject: " + subject +
           "\r\nDate: Mon, 05 Jan 2015 09:30:00 +0000\r\n\r\nText of " + subject + "\r\n";
}

// The rawlog of each session of the user that opened INBOX, in the order the sessions began.
std::vector<fs::path> SessionsThatSelected()
{
    std::vector<fs::path> sessions;
    for (const auto& entry : fs::directory_iterator(Env().Dir() + "/rawlog/" + kUser))
        if (entry.path().extension() == ".in")
            sessions.push_back(entry.path());
    std::sort(sessions.begin(), sessions.end());
    std::vector<fs::path> selected;
    for (const auto& session : sessions)
    {
        std::ifstream in(session);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("SELECT INBOX") != std::string::npos)
            selected.push_back(session);
    }
    return selected;
}

// "<date>-<time>.<pid>.<n>.in" -> pid.
int ProcessOf(const fs::path& session)
{
    const std::string name = session.filename().string();
    const size_t first_dot = name.find('.');
    return std::stoi(name.substr(first_dot + 1, name.find('.', first_dot + 1) - first_dot - 1));
}

std::string TextOf(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MovedPositions, AnExpungeDuringTheSearchDoesNotSwapTheMessagesFetched)
{
    Env();
    ClearMailbox(kUser);
    for (const char* subject : {"first", "doomed", "target", "after", "last"})
        SaveMessage(kUser, Message(subject));
    AddFlag(kUser, 1, "\\Deleted");
    MariaDbServer server;
    // A binary collation, so that every text comparison is searched on the mail server.
    server.Query(
        "CREATE DATABASE d; CREATE TABLE d.Email (UID INT UNSIGNED, `from` TEXT, `to` TEXT, "
        "cc TEXT, subject TEXT, body LONGTEXT, messagedate DATETIME) ENGINE=Vandrel "
        "CHARSET=utf8mb4 COLLATE=utf8mb4_bin");
    server.WriteCredentials(kUser, PasswordOf(kUser));
    ClearRawlog(kUser);

    // Many alternatives, each a search of its own, keep the statement searching for a while.
    std::string in_list = "'target'";
    for (int i = 0; i < 60; ++i)
        in_list += ", 'absent " + std::to_string(i) + "'";
    auto searching = server.NewClient();
    auto statement = std::async(std::launch::async, [&] {
        return searching->Run("SELECT UID, subject FROM d.Email WHERE subject IN (" + in_list +
                              ")");
    });
    // The target is searched first, so the other alternatives leave time to hold the fetch.
    ASSERT_TRUE(WaitForClientLine(kUser, "SUBJECT \"target\""));
    // Hold the statement's fetching connection, the first to open INBOX, while another
    // statement reads a message and closes INBOX, which expunges the one flagged as deleted.
    const auto sessions = SessionsThatSelected();
    ASSERT_FALSE(sessions.empty());
    const int fetching = ProcessOf(sessions.front());
    ContinueWhenDone resume({fetching});
    SignalProcesses({fetching}, SIGSTOP);
    ASSERT_EQ(TextOf(sessions.front()).find("UID FETCH"), std::string::npos)
        << "the search ended before the test could hold the fetch";
    EXPECT_EQ(server.Query("SELECT UID, subject FROM d.Email WHERE UID = 0"),
              (std::vector<SqlRow>{{"0", "first"}}));
    EXPECT_EQ(MailboxMessageCount(kUser), 4);
    SignalProcesses({fetching}, SIGCONT);

    const SqlResult result = statement.get();
    ASSERT_TRUE(result.ok) << result.error_text;
    EXPECT_EQ(result.rows, (std::vector<SqlRow>{{"1", "target"}}))
        << "the target now stands at position 1";
}

} // namespace
} // namespace vandrel::test
