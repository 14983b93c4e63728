// The differential check: the same WHERE on the mailbox table and on an ordinary copy of its rows
// must give the same rows, on Dovecot and on Cyrus IMAP, under the default collation and under a
// binary one; and p, NOT (p) and (p) IS NULL must split the folder. Every mismatch is printed with
// its condition, the mail server and the rows that differ.
//
// VANDREL_DIFF_SEED and VANDREL_DIFF_COUNT choose the generated conditions (default: seed 1,
// 40 conditions); VANDREL_DIFF_ZONES the server time zones, comma-separated (default
// Europe/Dublin).
#include "tests/sql/differential/condition_generator.h"
#include "tests/sql/differential/differential_check.h"
#include "tests/sql/differential/expunging_relay.h"
#include "tests/sql/differential/fixture_mailbox.h"
#include "tests/sql/differential/known_shapes.h"
#include "tests/storage/search/sent_searches.h"
#include "tests/support/imap_account.h"
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <sstream>

namespace vandrel::test {
namespace {

struct MailServer
{
    const char* name;
    const char* host;
    const char* user;      // holds the differential mailbox
    const char* many_user; // holds the mailbox of many alike messages
};

const MailServer kMailServers[] = {
    {"Dovecot", "127.0.0.1", "user19", "user20"},
    {"Cyrus", kCyrusHost, "user1", "user2"},
};

std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::vector<std::string> Zones()
{
    std::vector<std::string> zones;
    std::istringstream list(Setting("VANDREL_DIFF_ZONES", "Europe/Dublin"));
    std::string zone;
    while (std::getline(list, zone, ','))
        zones.push_back(zone);
    return zones;
}

void LoadInbox(const MailServer& mail, const std::string& user,
               const std::vector<std::string>& messages)
{
    ImapAccount account(mail.host, user, PasswordOf(user));
    account.ClearInbox();
    for (const auto& message : messages)
        account.Append(message);
}

// The mailbox table of the README in `database`, with `columns` and `collation`, and its copy.
std::string TableStatements(const std::string& database, const std::string& columns,
                            const std::string& collation)
{
    return "CREATE DATABASE " + database + "; CREATE TABLE " + database + ".Email (" + columns +
           ") ENGINE=Vandrel CHARSET=utf8mb4 COLLATE=" + collation + "; CREATE TABLE " + database +
           ".copy ENGINE=Aria AS SELECT * FROM " + database + ".Email";
}

const char* const kReadmeColumns =
    "UID INT UNSIGNED, `from` TEXT, `to` TEXT, cc TEXT, subject TEXT, body LONGTEXT, "
    "messagedate DATETIME";
const char* const kReorderedColumns =
    "UID INT UNSIGNED, subject TEXT, `from` TEXT, `to` TEXT, cc TEXT, body LONGTEXT, "
    "messagedate DATETIME";

// One mariadbd (in one time zone) over one mail server, with its checked tables.
struct CheckedServer
{
    std::unique_ptr<MariaDbServer> server;
    std::vector<CheckTarget> targets; // README columns, default and binary collation
    CheckTarget reordered;            // columns in another order
};

// What a run of checks found: the conditions compared and every mismatch's report.
struct Findings
{
    int compared = 0;
    std::vector<std::string> mismatches;

    void Add(const std::string& cause, const CheckOutcome& outcome)
    {
        compared += outcome.compared ? 1 : 0;
        if (!outcome.mismatch.empty())
            mismatches.push_back((cause.empty() ? "" : "(" + cause + ") ") + outcome.mismatch);
    }
    void Merge(Findings&& other)
    {
        compared += other.compared;
        for (auto& mismatch : other.mismatches)
            mismatches.push_back(std::move(mismatch));
    }
};

// Each mismatch as a failure of the test, then the tally and a list of them, a line each.
void ReportFindings(const Findings& findings)
{
    for (const auto& mismatch : findings.mismatches)
        ADD_FAILURE() << mismatch;
    std::printf("%d conditions compared, %zu mismatches\n", findings.compared,
                findings.mismatches.size());
    std::vector<std::string> headlines;
    for (const auto& mismatch : findings.mismatches)
        headlines.push_back(mismatch.substr(0, mismatch.find('\n')));
    std::sort(headlines.begin(), headlines.end());
    for (const auto& headline : headlines)
        std::printf("  mismatch: %s\n", headline.c_str());
}

// One condition to check on a target, and the cause it is kept for (empty for a generated one).
struct Job
{
    std::string cause;
    std::function<CheckOutcome(SqlClient&, const CheckTarget&)> run;
};

// Clients per target: the mail servers serve them at once, so the check takes a fraction of
// the time one client would.
constexpr size_t kClientsPerTarget = 3;

class DifferentialCheck : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        const auto messages = DifferentialMailbox();
        for (const auto& mail : kMailServers)
            LoadInbox(mail, mail.user, messages);
        for (const auto& zone : Zones())
            for (const auto& mail : kMailServers)
                servers.push_back(StartServer(mail, zone, messages.size()));
    }
    static void TearDownTestSuite() { servers.clear(); }

    static CheckedServer StartServer(const MailServer& mail, const std::string& zone,
                                     size_t message_count)
    {
        // The server reads local times in the zone it inherits.
        setenv("TZ", zone.c_str(), 1);
        CheckedServer checked;
        checked.server = std::make_unique<MariaDbServer>(
            MariaDbOptions{{std::string("--vandrel-mail-server=") + mail.host}});
        checked.server->WriteCredentials(mail.user, PasswordOf(mail.user));
        const std::string where = std::string(mail.name) + ", TZ " + zone;
        checked.server->Query(TableStatements("general", kReadmeColumns, "utf8mb4_general_ci"));
        checked.server->Query(TableStatements("bin", kReadmeColumns, "utf8mb4_bin"));
        checked.server->Query(TableStatements("reordered", kReorderedColumns, "utf8mb4_bin"));
        checked.targets = {{where + ", utf8mb4_general_ci", "general"},
                           {where + ", utf8mb4_bin", "bin"}};
        checked.reordered = {where + ", reordered columns", "reordered"};
        const auto rows = checked.server->Query("SELECT COUNT(*) FROM general.copy");
        EXPECT_EQ(rows.at(0).at(0), std::to_string(message_count)) << where;
        return checked;
    }

    // Runs the jobs on every target of every server at once, several clients each; reports
    // every mismatch as a failure of the test and prints the tally.
    static void CheckEverywhere(const std::vector<Job>& jobs, bool reordered = false)
    {
        std::vector<std::future<Findings>> running;
        for (auto& checked : servers)
        {
            std::vector<CheckTarget> targets = checked.targets;
            if (reordered)
                targets = {checked.reordered};
            for (const auto& target : targets)
                for (size_t first = 0; first < kClientsPerTarget; ++first)
                    running.push_back(
                        std::async(std::launch::async, [&checked, target, &jobs, first] {
                            auto client = checked.server->NewClient();
                            Findings findings;
                            for (size_t i = first; i < jobs.size(); i += kClientsPerTarget)
                                findings.Add(jobs[i].cause, jobs[i].run(*client, target));
                            return findings;
                        }));
        }
        Findings all;
        for (auto& result : running)
            all.Merge(result.get());
        ReportFindings(all);
    }

    static std::vector<CheckedServer> servers;
};

std::vector<CheckedServer> DifferentialCheck::servers;

std::vector<Job> ConditionJobs(const std::vector<KnownShape>& shapes)
{
    std::vector<Job> jobs;
    for (const auto& shape : shapes)
        jobs.push_back(
            {shape.cause, [condition = std::string(shape.condition)](SqlClient& client,
                                                                     const CheckTarget& target) {
                 return CheckCondition(client, target, condition);
             }});
    return jobs;
}

TEST_F(DifferentialCheck, KnownShapesGiveTheRowsOfTheCopy)
{
    CheckEverywhere(ConditionJobs(KnownShapes()));
}

TEST_F(DifferentialCheck, PreparedShapesGiveTheRowsOfTheCopy)
{
    std::vector<Job> jobs;
    for (const auto& shape : PreparedShapes())
        jobs.push_back({shape.cause, [shape](SqlClient& client, const CheckTarget& target) {
                            return CheckPrepared(client, target, shape.condition, shape.parameter);
                        }});
    CheckEverywhere(jobs);
}

TEST_F(DifferentialCheck, ColumnsDeclaredInAnotherOrderGiveTheRowsOfTheCopy)
{
    CheckEverywhere(ConditionJobs(ReorderedShapes()), true);
}

TEST_F(DifferentialCheck, GeneratedConditionsGiveTheRowsOfTheCopy)
{
    const uint64_t seed = std::strtoull(Setting("VANDREL_DIFF_SEED", "1").c_str(), nullptr, 10);
    const int count = std::atoi(Setting("VANDREL_DIFF_COUNT", "40").c_str());
    std::printf("seed %llu, %d conditions\n", static_cast<unsigned long long>(seed), count);
    ConditionGenerator generator(seed);
    std::vector<std::string> conditions;
    for (int i = 0; i < count; ++i)
        conditions.push_back(generator.Next());
    std::vector<KnownShape> shapes;
    for (const auto& condition : conditions)
        shapes.push_back({"", condition.c_str()});
    CheckEverywhere(ConditionJobs(shapes));
}

TEST_F(DifferentialCheck, ASortWithNoRowsAsksTheMailServerOnce)
{
    const MailServer& dovecot = kMailServers[0];
    ClearRawlog(dovecot.user);
    EXPECT_TRUE(servers.front()
                    .server
                    ->Query("SELECT * FROM bin.Email WHERE subject = 'nothing of "
                            "the kind' ORDER BY messagedate")
                    .empty());
    // A second search would come within the few seconds that SentSearches waits for it.
    EXPECT_EQ(SentSearches(dovecot.user, 2).size(), 1u)
        << "the statement searched the mail server more than once";
}

// Another client expunges a message in front of the searched one after the search and before
// the fetch: the statement must still return the message it searched for.
TEST(DifferentialMovedPositions, AnExpungeBetweenSearchAndFetchLosesNoMessage)
{
    Env();
    const MailServer& dovecot = kMailServers[0];
    const std::string user = dovecot.many_user;
    ImapAccount account(dovecot.host, user, PasswordOf(user));
    account.ClearInbox();
    for (const char* subject : {"deleted", "target", "other"})
        account.Append("From: a@example.org\r\nSubject: " + std::string(subject) +
                       "\r\nDate: Mon, 05 Jan 2015 10:00:00 +0000\r\n\r\nbody\r\n");
    account.AddFlag(0, "\\Deleted");
    ExpungingRelay relay("127.0.0.10", [&user] {
        ImapAccount(kMailServers[0].host, user, PasswordOf(user)).Command("EXPUNGE");
    });
    MariaDbServer server(MariaDbOptions{{"--vandrel-mail-server=127.0.0.10"}});
    server.WriteCredentials(user, PasswordOf(user));
    server.Query(std::string("CREATE DATABASE general; CREATE TABLE general.Email (") +
                 kReadmeColumns + ") ENGINE=Vandrel CHARSET=utf8mb4 COLLATE=utf8mb4_bin");
    relay.Arm();
    const std::string select = "SELECT UID, `from`, `to`, cc, subject, body, messagedate FROM ";
    const auto rows = server.Query(select + "general.Email WHERE subject = 'target'");
    ASSERT_TRUE(relay.ActionRan()) << "the statement used a single session";
    server.Query("CREATE TABLE general.copy ENGINE=Aria AS SELECT * FROM general.Email");
    EXPECT_EQ(rows, server.Query(select + "general.copy WHERE subject = 'target'"))
        << "[Dovecot] WHERE subject = 'target', a message in front of it expunged between the "
           "search and the fetch";
}

// A search whose answer holds thousands of numbers, against the same mailbox read whole.
TEST(DifferentialLongAnswers, SearchesMatchingThousandsGiveTheRowsOfTheCopy)
{
    Env();
    const auto messages = ManySameMessages(3000);
    const char* const conditions[] = {
        "subject = 'same'",
        "messagedate > '2015-01-01'",
        "body = 'odd'",
        "subject = 'same' AND messagedate < '2015-01-01'",
    };
    setenv("TZ", "UTC", 1);
    std::vector<std::future<Findings>> running;
    for (const auto& mail : kMailServers)
        running.push_back(std::async(std::launch::async, [&mail, &messages, &conditions] {
            LoadInbox(mail, mail.many_user, messages);
            MariaDbServer server(
                MariaDbOptions{{std::string("--vandrel-mail-server=") + mail.host}});
            server.WriteCredentials(mail.many_user, PasswordOf(mail.many_user));
            // Under the default collation no text would reach the mail server.
            server.Query(TableStatements("bin", kReadmeColumns, "utf8mb4_bin"));
            const CheckTarget target{std::string(mail.name) + ", 3000 messages", "bin"};
            Findings findings;
            for (const char* condition : conditions)
                findings.Add("long answers", CheckRows(server.Client(), target, condition));
            return findings;
        }));
    Findings findings;
    for (auto& result : running)
        findings.Merge(result.get());
    ReportFindings(findings);
}

} // namespace
} // namespace vandrel::test
