// Sixteen clients scanning one mailbox table for about a minute: every result is the expected
// one, the server logs no error, and its resident memory after warm-up is reported.
#include "tests/sql/scan/mailbox_fixture.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace vandrel::test {
namespace {

// The fixture's To headers name user9, yet its messages load into this account unchanged, because
// the expected rows repeat the header text and not the mailbox owner.
constexpr const char* kUser = "user10";
constexpr int kClients = 16;
constexpr auto kDuration = std::chrono::seconds(60);
// Must stay shorter than kDuration, so that the first memory reading is taken while the clients
// are still running.
constexpr auto kWarmUp = std::chrono::seconds(10);

// The positions stand in the order the rows must arrive, since results are compared without
// sorting.
struct Statement
{
    std::string sql;
    std::vector<int> positions;
};

// Reads the status file word by word until the VmRSS label, whose next word is the figure. Gives
// -1 when the file can't be opened or has no such label, as for a process that has ended.
long ResidentKilobytes(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:")
        {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    return -1;
}

TEST(Load, SixteenClientsGetTheRightRowsForAMinute)
{
    Env();
    const std::vector<FixtureMessage> messages = MakeFixtureMailbox();
    LoadMailbox(kUser, messages);
    MariaDbServer server;
    server.Query(kCreateEmailTable);
    server.WriteCredentials(kUser, PasswordOf(kUser));

    // A full scan is expected from the highest position down, 23 to 0, while the subject search
    // below is expected in ascending order.
    std::vector<int> everything;
    for (int position = static_cast<int>(messages.size()) - 1; position >= 0; --position)
        everything.push_back(position);
    const std::vector<Statement> statements = {
        {"SELECT * FROM d.Email", everything},
        {"SELECT * FROM d.Email WHERE subject = 'Weekly report'", {0, 5, 10, 15}},
        {"SELECT * FROM d.Email WHERE UID = 7", {7}},
        // Dates are left to the server's own filter: the whole folder, highest position first.
        {"SELECT * FROM d.Email WHERE messagedate BETWEEN '2015-01-03' AND '2015-01-05 23:59:59'",
         {4, 3, 2}},
    };

    std::atomic<long> statements_run{0};
    std::atomic<long> wrong_results{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    // The client number is captured by value because the loop changes it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    for (int client = 0; client < kClients; ++client)
        clients.emplace_back([&, client] {
            auto connection = server.NewClient();
            // Starting at the client's own number spreads the statements: client 0 begins with
            // statement 0, client 5 with 5 % 4 = 1. The clock is read only between statements, so
            // one already running finishes past the deadline.
            for (size_t turn = static_cast<size_t>(client);
                 std::chrono::steady_clock::now() - start < kDuration; ++turn)
            {
                const Statement& statement = statements[turn % statements.size()];
                SqlResult result = connection->Run(statement.sql);
                if (!result.ok || result.rows != RowsAt(messages, statement.positions))
                {
                    ++wrong_results;
                    ADD_FAILURE() << statement.sql << ": " << result.error_text;
                }
                ++statements_run;
            }
        });
    std::this_thread::sleep_for(kWarmUp);
    const long memory_after_warm_up = ResidentKilobytes(server.Pid());
    for (auto& thread : clients)
        thread.join();
    // Both memory figures are only reported, and growth between them fails nothing.
    const long memory_at_end = ResidentKilobytes(server.Pid());

    std::printf("statements run: %ld, wrong results: %ld, mariadbd resident memory: %ld kB after "
                "warm-up, %ld kB at the end\n",
                statements_run.load(), wrong_results.load(), memory_after_warm_up, memory_at_end);
    RecordProperty("statements", std::to_string(statements_run.load()));
    RecordProperty("rss_after_warm_up_kb", std::to_string(memory_after_warm_up));
    RecordProperty("rss_at_end_kb", std::to_string(memory_at_end));
    EXPECT_EQ(wrong_results.load(), 0);
    // Rules out a run in which clients got through no more than one statement each on average.
    EXPECT_GT(statements_run.load(), kClients);
    EXPECT_TRUE(server.Alive());
    EXPECT_EQ(server.ErrorLog().find("[ERROR]"), std::string::npos) << server.ErrorLog();
}

} // namespace
} // namespace vandrel::test
