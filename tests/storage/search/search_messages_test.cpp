// IMAP UID SEARCH through libcurl against the test Dovecot (IMAPS 993, user8).
#include "tests/storage/search/sent_searches.h"

#include "storage/mailbox/engine_error.h"
#include "storage/search/local_time.h"
#include "storage/search/search_messages.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace vandrel::test {
namespace {

const char* const kUser = "user8";

// The Message-ID is derived from the subject, so messages with different subjects get different
// IDs in practice. The subject also appears in the body, but the searches here use only the
// subject field.
std::string message(const std::string& subject, const std::string& date)
{
    return "From: sender@example.com\r\nTo: user8@localhost\r\nSubject: " + subject +
           "\r\nDate: " + date + "\r\nMessage-ID: <" +
           std::to_string(std::hash<std::string>()(subject)) + "@example.com>\r\n\r\nText of " +
           subject + "\r\n";
}

SearchCriteria subject(const std::string& text)
{
    SearchCriteria criteria;
    criteria.subject = text;
    return criteria;
}

// The four messages are shared by the tests, which only search them. The directory, the access
// data and an emptied log of client commands are renewed for each test.
class SearchMessages : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        ClearMailbox(kUser);
        // The order of saving gives the positions that `UidsAt` takes: 0 is alpha, 1 is beta, 2 is
        // alpha beta and 3 is the subject with quotes. Another message in between would shift the
        // expected results.
        SaveMessage(kUser, message("alpha", "Thu, 10 May 2001 12:00:00 +0000"));
        SaveMessage(kUser, message("beta", "Mon, 05 Jan 2015 10:00:00 +0000"));
        SaveMessage(kUser, message("alpha beta", "Mon, 05 Jan 2015 11:00:00 +0000"));
        SaveMessage(kUser, message("say \"hi\" \\o/", "Fri, 01 Jul 2016 08:00:00 +0000"));
    }

    void SetUp() override
    {
        char pattern[] = "/tmp/vandrel-search-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        access.host = "localhost";
        access.credentials_file = directory + "/credentials.txt";
        access.ca_file = Env().CaFile();
        // Writes to the path in `access.credentials_file`, so that has to be set first.
        WriteCredentials(kUser, PasswordOf(kUser));
        // The tests count commands in the log, so those of an earlier test must be gone.
        ClearRawlog(kUser);
    }
    void TearDown() override
    {
        unlink(access.credentials_file.c_str());
        rmdir(directory.c_str());
    }

    void WriteCredentials(const std::string& user, const std::string& password) const
    {
        const std::string content = user + "\n" + password + "\n";
        // The old file is removed because opening it without O_TRUNC would leave the tail of a
        // longer old text behind, and the mode 0600 takes effect only when a file is created.
        unlink(access.credentials_file.c_str());
        const int descriptor = open(access.credentials_file.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(write(descriptor, content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        close(descriptor);
    }

    // INBOX as one range, as the fetching connection would name it.
    static SearchScope WholeInbox()
    {
        const auto uids = MailboxUids(kUser);
        SearchScope scope;
        scope.uidvalidity = MailboxUidValidity(kUser);
        // The only range ends at the last message, position 3 for the four saved here. The mailbox
        // must not be empty, since `back()` needs an element.
        scope.ranges = ranges_ending_at({{static_cast<int32_t>(uids.size()) - 1, uids.back()}});
        return scope;
    }

    // The UIDs of the messages at `positions`.
    static UidSet UidsAt(const std::vector<int>& positions)
    {
        // The UIDs are read from the mailbox because the tests know only positions. `at` throws on
        // a position that does not exist.
        const auto uids = MailboxUids(kUser);
        UidSet at;
        for (int position : positions)
            at.insert(uids.at(position));
        return at;
    }

    // The default scope is built anew at each call that omits it, so it reflects the mailbox at
    // that moment.
    UidSet Search(const CriteriaList& criteria, const SearchScope& scope = WholeInbox())
    {
        UidSet uids;
        const auto commands = search_commands(criteria);
        EXPECT_TRUE(commands.has_value());
        // EXPECT does not stop the function, so a missing command list is replaced by an empty one
        // instead of being dereferenced.
        search_messages(commands.value_or(std::vector<std::string>{}), scope, uids, access);
        return uids;
    }

    // The message of the EngineError the search throws; fails the test when it succeeds.
    std::string Failure(const CriteriaList& criteria, const SearchScope& scope = WholeInbox())
    {
        try
        {
            Search(criteria, scope);
        }
        catch (const EngineError& error)
        {
            return error.what();
        }
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded, and the empty text then fails the caller's search for a cause too.
        ADD_FAILURE() << "the search did not fail";
        return "";
    }

    std::string directory;
    MailboxAccess access;
};

TEST_F(SearchMessages, OneSearchPerRecordAndTheUnionOfTheAnswers)
{
    const SearchScope scope = WholeInbox();
    EXPECT_EQ(Search({subject("alpha")}), UidsAt({0, 2}));
    const std::string range = std::to_string(scope.ranges[0].first) + ":" +
                              std::to_string(scope.ranges[0].last);
    // Called only for its waiting: it returns once a search shows in the log or its time is up.
    // Reading the log directly after the search could come too early.
    SentSearches(kUser, 1);
    const auto commands = SentCommands(kUser);
    EXPECT_NE(std::find(commands.begin(), commands.end(),
                        "UID SEARCH UID " + range + " SUBJECT \"alpha\""),
              commands.end())
        << "the search goes by UID, within the range";
    EXPECT_EQ(SentSearches(kUser, 1), (std::vector<std::string>{"SEARCH SUBJECT \"alpha\""}));

    // Without this the search for alpha above would be counted again below.
    ClearRawlog(kUser);
    // The message at position 2 matches both records, yet its UID appears once in the set.
    EXPECT_EQ(Search({subject("alpha"), subject("beta")}), UidsAt({0, 1, 2}));
    EXPECT_EQ(SentSearches(kUser, 2),
              (std::vector<std::string>{"SEARCH SUBJECT \"alpha\"", "SEARCH SUBJECT \"beta\""}));
    EXPECT_EQ(InboxSessions(kUser), 2u) << "each record has a connection of its own";
}

TEST_F(SearchMessages, QuotedTextReachesTheServerIntact)
{
    // The quotes and the backslash must be escaped on the way and understood by the server, or the
    // message at position 3 would not be found.
    EXPECT_EQ(Search({subject("say \"hi\" \\o/")}), UidsAt({3}));
    EXPECT_EQ(Search({subject("nothing like this")}), UidSet{});
}

TEST_F(SearchMessages, DatesAreLeftToTheServersFilter)
{
    SearchCriteria may_2001 = subject("alpha");
    // The bounds allow only the exact moment of the message at position 0. The one at position 2,
    // dated 2015, is found all the same, because only the subject is sent.
    may_2001.since = may_2001.before = calendar_moment({2001, 5, 10, 12, 0, 0});
    EXPECT_EQ(Search({may_2001}), UidsAt({0, 2}));
    EXPECT_EQ(SentSearches(kUser, 1), (std::vector<std::string>{"SEARCH SUBJECT \"alpha\""}));

    SearchCriteria from_2015;
    from_2015.since = calendar_moment({2015, 1, 5, 0, 0, 0});
    EXPECT_EQ(search_commands({from_2015}), std::nullopt) << "a date alone reads the whole folder";
}

TEST_F(SearchMessages, OnlyTheRangesOfTheScopeAreSearched)
{
    const auto uids = MailboxUids(kUser);
    SearchScope two_ranges = WholeInbox();
    // The two ranges cover position 0 and positions 1 to 2, and position 3 lies in neither. Two
    // records times two ranges make the four searches expected below.
    two_ranges.ranges = ranges_ending_at({{0, uids[0]}, {2, uids[2]}});
    EXPECT_EQ(Search({subject("alpha"), subject("beta")}, two_ranges), UidsAt({0, 1, 2}));
    EXPECT_EQ(SentSearches(kUser, 4).size(), 4u) << "one search per record and range";

    ClearRawlog(kUser);
    SearchScope empty_inbox = WholeInbox();
    empty_inbox.ranges.clear();
    EXPECT_EQ(Search({subject("alpha")}, empty_inbox), UidSet{});
    // The absence of a command cannot be waited for, so a late log line gets some time to appear
    // before the log is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(SentCommands(kUser), std::vector<std::string>{}) << "an empty INBOX needs no search";
}

TEST_F(SearchMessages, AnotherUidValidityFailsTheSearch)
{
    SearchScope replaced = WholeInbox();
    // UIDs hold only under one UIDVALIDITY. Under another value the same numbers may mean other
    // messages, so the search has to fail instead of returning them.
    replaced.uidvalidity += 1;
    const std::string text = Failure({subject("alpha")}, replaced);
    EXPECT_NE(text.find("UIDVALIDITY"), std::string::npos) << text;
}

TEST_F(SearchMessages, ARecordWithoutKeysMeansTheWholeFolderAndSendsNothing)
{
    SearchCriteria no_keys;
    // The line break keeps the subject from being sent, which leaves this record without a key.
    // The answers are united, so one record that may match anything makes the whole list
    // unsearchable, although alpha has a key. An empty list is different: it gives an empty set of
    // commands and no result.
    no_keys.subject = "line\nbreak";
    EXPECT_EQ(search_commands({subject("alpha"), no_keys}), std::nullopt);
    EXPECT_EQ(Search({}), UidSet{});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(SentCommands(kUser), std::vector<std::string>{});
}

TEST_F(SearchMessages, FailuresAreErrorsThatNameTheCauseButNotThePassword)
{
    const std::string secret = "Secret-Wrong-9";
    struct Case
    {
        const char* what;
        void (*change)(MailboxAccess&);
        bool wrong_password;
        const char* expected;
    };
    // Each row changes one thing in working access data, so the error must come from that change.
    // The password row changes nothing there, because its flag makes the loop write the wrong
    // password to the file.
    const Case cases[] = {
        {"wrong password", [](MailboxAccess&) {}, true, "Login denied"},
        {"the system trust store does not know the test CA",
         [](MailboxAccess& a) { a.ca_file.clear(); }, false, "certificate"},
        {"a certificate from an unrelated CA", [](MailboxAccess& a) { a.host = "127.0.0.3"; },
         false, "certificate problem"},
        {"an expired certificate", [](MailboxAccess& a) { a.host = "127.0.0.2"; }, false,
         "certificate has expired"},
        {"a certificate for another host", [](MailboxAccess& a) { a.host = "127.0.0.4"; }, false,
         "no alternative certificate subject name"},
        {"a forged chain", [](MailboxAccess& a) { a.host = "127.0.0.5"; }, false,
         "certificate problem"},
        {"nothing listens", [](MailboxAccess& a) { a.host = "127.0.0.1:1"; }, false, "connect"},
        {"not a host name", [](MailboxAccess& a) { a.host = "localhost/x@y"; }, false,
         "is not a host name"},
        {"no credentials file", [](MailboxAccess& a) { a.credentials_file += ".missing"; }, false,
         "cannot be opened"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MailboxAccess original = access;
        // Written before the change is applied: the row with the missing file alters the path, and
        // writing afterwards would create that file.
        WriteCredentials(kUser, c.wrong_password ? secret : PasswordOf(kUser));
        c.change(access);
        const std::string text = Failure({subject("alpha")});
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        // The wrong and the real password are both looked for, so neither may appear in the
        // message, whichever one the file held.
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
        EXPECT_EQ(text.find(PasswordOf(kUser)), std::string::npos) << text;
        // Restored for the next row and for `TearDown`, which deletes the file by this path. The
        // checks above do not return early, so this line is reached after a mismatch too.
        access = original;
    }
}

} // namespace
} // namespace vandrel::test
