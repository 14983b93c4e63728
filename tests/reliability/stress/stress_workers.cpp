#include "tests/reliability/stress/stress_workers.h"

#include "resources/resource_ids.h"
#include "storage/fetch/mailbox_connection.h"
#include "storage/fetch/scan_plan.h"
#include "storage/search/search_messages.h"
#include "tests/reliability/common/numbered_mailbox.h"
#include "tests/support/test_environment.h"
#include "wrapper/imap.h"
#include "wrapper/text_conversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vandrel::test {
namespace {

using vmime::wrapper::Utf8ToWide;

constexpr const char* kLibraryUser = "user13";
constexpr const char* kEngineUser = "user14";
constexpr int kMessages = 12;
// Large enough that a body arrives in several TLS records.
constexpr size_t kBodyBytes = 24 * 1024;
constexpr int kFailuresShown = 20;

#if defined(__SANITIZE_THREAD__)
// vmime builds its function-local statics (the properties of each service, among others) once
// and safely, but it tests their guards inline in its own, uninstrumented code, which hides
// from ThreadSanitizer that every reader waits for the one builder: each first read is then
// reported as a race. One round of each kind on the main thread, before the others start,
// builds them where the sanitizer sees it. Threads that meet at the library's first use are
// what first_use_test runs, in the plain and the AddressSanitizer builds.
constexpr bool kWarmUpBeforeThreads = true;
#else
constexpr bool kWarmUpBeforeThreads = false;
#endif

class Tally
{
public:
    void Round() { ++m_rounds; }
    void Checked() { ++m_checked; }

    void Fail(const std::string& what)
    {
        const long failure = ++m_failures;
        if (failure <= kFailuresShown)
        {
            std::lock_guard<std::mutex> lock(m_output);
            std::fprintf(stderr, "failure %ld: %s\n", failure, what.c_str());
        }
    }

    StressReport Report() const { return {m_rounds.load(), m_checked.load(), m_failures.load()}; }

private:
    std::atomic<long> m_rounds{0};
    std::atomic<long> m_checked{0};
    std::atomic<long> m_failures{0};
    std::mutex m_output;
};

// Lets every thread go at the same moment, so that their first uses of the libraries meet.
class StartGate
{
public:
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

void Expect(bool holds, Tally& tally, const std::string& what)
{
    if (holds)
        tally.Checked();
    else
        tally.Fail(what);
}

bool Holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string BodyLine(int position)
{
    return "Line of message " + std::to_string(position) + " of";
}

std::string Where(const char* kind, int position)
{
    return std::string(kind) + ", position " + std::to_string(position);
}

void CheckMessage(vmime::wrapper::cEmailParser& message, int position, Tally& tally)
{
    const std::string where = Where("library", position);
    const std::string from = vmime::wrapper::WideToUtf8(message.GetFrom());
    const std::string body = vmime::wrapper::WideToUtf8(message.GetPlainText());
    Expect(message.GetSubject() == Utf8ToWide(NumberedSubject(position)) &&
               Holds(from, NumberedSender(position)) && Holds(body, BodyLine(position)) &&
               message.GetDate() != nullptr,
           tally, where + ": wrong header or body");
}

// One connection of the mail library through all it does for a scan. Every other round drops
// the connection with INBOX still open instead of closing it.
void LibraryRound(long round, Tally& tally)
{
    vmime::wrapper::cImap imap(L"localhost", 0, vmime::wrapper::kTlsFromStart, false,
                               vmime::wrapper::IDR_ROOT_CA);
    imap.SetCredentials(Utf8ToWide(kLibraryUser).c_str(),
                        Utf8ToWide(PasswordOf(kLibraryUser)).c_str());
    std::vector<std::wstring> folders;
    imap.ListFolders(folders);
    Expect(std::count(folders.begin(), folders.end(), L"INBOX") == 1, tally,
           "library: no INBOX listed");
    imap.OpenFolder(L"INBOX");
    const int count = imap.GetMessageCount();
    Expect(count == kMessages, tally, "library: " + std::to_string(count) + " messages");
    for (int position = 0; position < count; ++position)
    {
        std::unique_ptr<vmime::wrapper::cEmailParser> message(imap.FetchMessage(position));
        if (!message)
            tally.Fail(Where("library", position) + ": no message");
        else
            CheckMessage(*message, position, tally);
    }
    if (round % 2 == 0)
        imap.Close();
}

SearchCriteria FromSender(const std::string& sender)
{
    SearchCriteria criteria;
    criteria.from = sender;
    return criteria;
}

SearchCriteria WithSubject(const std::string& subject)
{
    SearchCriteria criteria;
    criteria.subject = subject;
    return criteria;
}

SearchCriteria AtPosition(int position)
{
    SearchCriteria criteria;
    criteria.index = position;
    return criteria;
}

// A WHERE condition's criteria and the positions that the engine must bring for them.
struct Selection
{
    const char* name;
    CriteriaList criteria;
    std::vector<int> positions; // in the order the pass delivers them
};

std::vector<int> EveryPositionDescending()
{
    std::vector<int> positions;
    for (int position = kMessages - 1; position >= 0; --position)
        positions.push_back(position);
    return positions;
}

// Every fetch pass: the whole folder, one message, and searches of one and of two records.
const std::vector<Selection>& Selections()
{
    static const std::vector<Selection> selections = {
        {"whole folder", {}, EveryPositionDescending()},
        {"one message", {AtPosition(7)}, {7}},
        {"search by sender", {FromSender(NumberedSender(3))}, {3, 10}},
        {"search of two subjects",
         {WithSubject(NumberedSubject(5)), WithSubject(NumberedSubject(8))},
         {5, 8}},
    };
    return selections;
}

std::string Listed(const std::vector<int>& positions)
{
    std::string listed;
    for (int position : positions)
        listed += " " + std::to_string(position);
    return listed;
}

std::vector<int> PositionsOf(const std::vector<EmailRow>& rows)
{
    std::vector<int> positions;
    for (const EmailRow& row : rows)
        positions.push_back(row.index);
    return positions;
}

void CheckRow(const EmailRow& row, Tally& tally)
{
    Expect(row.subject == NumberedSubject(row.index) &&
               Holds(row.from, NumberedSender(row.index)) && Holds(row.body, BodyLine(row.index)),
           tally, Where("fetch pass", row.index) + ": wrong row");
}

void FetchRound(long round, const MailboxAccess& access, Tally& tally)
{
    const Selection& selection = Selections()[static_cast<size_t>(round) % Selections().size()];
    const std::vector<EmailRow> rows = fetch_rows(selection.criteria, access);
    Expect(PositionsOf(rows) == selection.positions, tally,
           std::string("fetch pass, ") + selection.name + ": positions" +
               Listed(PositionsOf(rows)));
    for (const EmailRow& row : rows)
        CheckRow(row, tally);
}

// Where a search of the engine's mailbox looks, and the UID at each of its positions.
struct SearchedMailbox
{
    SearchScope scope;
    std::vector<uint32_t> uids;
};

SearchedMailbox SearchedMailboxOf(const std::string& user)
{
    SearchedMailbox mailbox;
    mailbox.uids = MailboxUids(user);
    mailbox.scope.uidvalidity = MailboxUidValidity(user);
    mailbox.scope.ranges =
        ranges_ending_at({{static_cast<int32_t>(mailbox.uids.size()) - 1, mailbox.uids.back()}});
    return mailbox;
}

void SearchRound(long round, const MailboxAccess& access, const SearchedMailbox& mailbox,
                 Tally& tally)
{
    // The searching selections only: the two after the whole folder and the one message.
    const Selection& selection = Selections()[2 + static_cast<size_t>(round) % 2];
    const auto commands = search_commands(selection.criteria);
    UidSet found;
    if (commands)
        search_messages(*commands, mailbox.scope, found, access);
    UidSet expected;
    for (int position : selection.positions)
        expected.insert(mailbox.uids.at(static_cast<size_t>(position)));
    Expect(commands && found == expected, tally,
           std::string("search, ") + selection.name + ": " + std::to_string(found.size()) +
               " UIDs found");
}

// The engine's login to the stress mailbox, in a file only its owner may read.
std::string WriteEngineCredentials()
{
    const std::string path = Env().Dir() + "/stress-credentials.txt";
    std::ofstream(path) << kEngineUser << "\n" << PasswordOf(kEngineUser) << "\n";
    if (::chmod(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot protect " + path);
    return path;
}

using Round = std::function<void(long)>;

// Runs one round; a failed round is counted and the thread takes a breath, so that a broken
// server does not flood the report.
void RunRound(const char* kind, const Round& round, long turn, Tally& tally)
{
    try
    {
        round(turn);
        tally.Round();
    }
    catch (const std::exception& failure)
    {
        tally.Fail(std::string(kind) + ": " + failure.what());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

void RunRounds(const char* kind, const Round& round, std::chrono::steady_clock::time_point deadline,
               Tally& tally)
{
    for (long turn = 0; std::chrono::steady_clock::now() < deadline; ++turn)
        RunRound(kind, round, turn, tally);
}

} // namespace

std::string StressReport::Summary() const
{
    return std::to_string(rounds) + " rounds, " + std::to_string(checked) + " checks passed, " +
           std::to_string(failures) + " failures";
}

StressReport RunStress(std::chrono::seconds duration, int threads)
{
    // Fetches mark messages seen while other sessions search, so that a search answer arrives
    // with the flag changes of other sessions in it.
    FillNumberedMailbox(kLibraryUser, kMessages, kBodyBytes);
    FillNumberedMailbox(kEngineUser, kMessages, kBodyBytes);
    MailboxAccess access;
    access.credentials_file = WriteEngineCredentials();
    access.ca_file = Env().CaFile();
    const SearchedMailbox searched = SearchedMailboxOf(kEngineUser);

    Tally tally;
    StartGate gate;
    const auto deadline = std::chrono::steady_clock::now() + duration;
    const Round kinds[] = {
        [&](long turn) { LibraryRound(turn, tally); },
        [&](long turn) { FetchRound(turn, access, tally); },
        [&](long turn) { SearchRound(turn, access, searched, tally); },
    };
    const char* const names[] = {"library", "fetch pass", "search"};
    if (kWarmUpBeforeThreads)
        for (int kind = 0; kind < 3; ++kind)
            RunRound(names[kind], kinds[kind], 0, tally);
    std::vector<std::thread> pool;
    for (int thread = 0; thread < threads; ++thread)
        pool.emplace_back([&, thread] {
            gate.Wait();
            RunRounds(names[thread % 3], kinds[thread % 3], deadline, tally);
        });
    gate.Open();
    for (std::thread& thread : pool)
        thread.join();
    return tally.Report();
}

} // namespace vandrel::test
