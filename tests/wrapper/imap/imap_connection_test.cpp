// cImap against Dovecot: connection set-up by security mode, certificates and logins, folders,
// fetching by position, deleting and expunging. Every test works on user5's mailbox.
#include <gtest/gtest.h>

#include <algorithm>

#include <vmime/exception.hpp>
#include <vmime/net/fetchAttributes.hpp>

#include "resources/resource_ids.h"
#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"
#include "tests/wrapper/core/trace_capture.h"
#include "tests/wrapper/imap/imap_fixture.h"
#include "wrapper/text_conversion.h"

namespace vmime::wrapper::test {
namespace {

using Strings = std::vector<std::wstring>;

// Two tests below spell the login name out again as L"user5", so a change here has to be made
// there as well.
const char* const kUser = "user5";

// Gives each test an INBOX with "first" at position 0 and "second" at position 1, and an empty raw
// log. Tests that count client commands rely on both.
class ImapConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sessions of the previous test must be gone first. One that is still ending could change
        // the refilled mailbox, or write lines to the raw log after it has been cleared.
        WaitUntilLoggedOut(kUser);
        FillMailbox(kUser, {SimpleMessage("first"), SimpleMessage("second")});
        vandrel::test::ClearRawlog(kUser);
    }

    // Reads the raw log, not the list of live sessions: a session that has already ended still
    // counts until the next ClearRawlog.
    static bool SomeSessionLoggedIn() { return !vandrel::test::RawlogClientLines(kUser).empty(); }
};

struct ModeCase
{
    int securityMode;
    bool tls;
};

// NewImap passes port 0, so each mode has to find its own default port. Whether TLS was really
// used is read from the server's login line, not asked of the client.
TEST_F(ImapConnection, SecurityModesOnTheDefaultPorts)
{
    const ModeCase cases[] = {
        {kPlainConnection, false},
        {kTlsFromStart, true},
        {kStartTlsIfOffered, true},
        {kStartTlsRequired, true},
        {7, false}, // unknown modes connect as mode 0
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE("security mode " + std::to_string(c.securityMode));
        vandrel::test::TraceCapture trace;
        // The server's log is not cleared between the cases, so the login of this case is
        // recognised by the count rising above this number. It must be taken before ListFolders,
        // the call that connects.
        const std::size_t loginsBefore = LoginLines(kUser).size();
        const auto imap = NewImap(kUser, c.securityMode);
        Strings folders;
        ASSERT_NO_THROW(imap->ListFolders(folders));
        const std::string login = NextLoginLine(kUser, loginsBefore);
        EXPECT_EQ(login.find(", TLS,") != std::string::npos, c.tls) << login;
        EXPECT_EQ(trace.LinesStartingWith("IMAP Using vmime"),
                  std::vector<std::string>{"IMAP Using vmime 0.9.2"});
        // The trace covers connecting and logging in, so a password written by either would show
        // up here.
        EXPECT_FALSE(trace.AnyLineContains(vandrel::test::PasswordOf(kUser)));
    }
}

struct CertificateCase
{
    const wchar_t* server;
    bool allowUntrusted;
    bool connects;
    const char* what;
};

TEST_F(ImapConnection, ServerCertificatesAreCheckedAgainstTheBuiltInRoots)
{
    const CertificateCase cases[] = {
        {L"127.0.0.2", false, false, "expired certificate"},
        {L"127.0.0.3", false, false, "certificate from an unrelated CA"},
        {L"127.0.0.4", false, false, "certificate for another host"},
        {L"127.0.0.5", false, false, "forged chain under the test CA's name"},
        {L"localhost", false, true, "host name in the certificate"},
        {L"127.0.0.3", true, true, "untrusted certificate accepted on request"},
    };
    for (const CertificateCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, the login of an earlier case, or of a repeated run, would make
        // SomeSessionLoggedIn true for a refused certificate.
        vandrel::test::ClearRawlog(kUser);
        const auto imap = NewImap(kUser, kTlsFromStart, c.server, c.allowUntrusted);
        Strings folders;
        if (c.connects)
        {
            EXPECT_NO_THROW(imap->ListFolders(folders));
        }
        else
        {
            EXPECT_THROW(imap->ListFolders(folders), vmime::exception);
        }
        // An exception alone would not tell when the connection failed. The empty raw log shows
        // that a refused certificate ends the attempt before any login.
        EXPECT_EQ(SomeSessionLoggedIn(), c.connects);
    }
}

TEST_F(ImapConnection, AWrongPasswordFailsAndTheNextSetUpUsesNewCredentials)
{
    // Built by hand because NewImap would set the right password. The same object is used again
    // after the failure, which shows that a failed login does not leave it unusable.
    cImap imap(L"127.0.0.1", 0, kTlsFromStart, false, IDR_ROOT_CA);
    imap.SetCredentials(L"user5", L"wrong");
    Strings folders;
    EXPECT_THROW(imap.ListFolders(folders), vmime::exceptions::authentication_error);
    EXPECT_FALSE(SomeSessionLoggedIn());
    imap.SetCredentials(L"user5", Wide(vandrel::test::PasswordOf(kUser)).c_str());
    EXPECT_NO_THROW(imap.ListFolders(folders));
    EXPECT_EQ(imap.GetMessageCount(), 2);
}

// The list is passed in with one entry already in it and filled twice. With five folders on the
// server it must end up with 1 + 2 * 5 = 11 entries: the old one, then the same five two times in
// the same order.
TEST_F(ImapConnection, ListFoldersAppendsEveryFolderThatHoldsMessages)
{
    // Both tests that need this folder create it themselves, so neither depends on the other
    // having run.
    vandrel::test::RunCommand({"doveadm", "-c", vandrel::test::Env().DovecotConfig(), "mailbox",
                               "create", "-u", kUser, "Archive/2015"});
    const auto imap = NewImap(kUser);
    Strings folders{L"existing"};
    imap->ListFolders(folders);
    // A copy, not a pair of iterators: the second ListFolders appends to the same vector and may
    // move its elements.
    const Strings once(folders.begin() + 1, folders.end());
    imap->ListFolders(folders);
    ASSERT_EQ(folders.size(), 1 + 2 * once.size());
    EXPECT_EQ(folders.front(), L"existing");
    EXPECT_TRUE(std::equal(once.begin(), once.end(), folders.begin() + 1 + once.size()));
    for (const wchar_t* expected : {L"INBOX", L"Drafts", L"Sent", L"Trash", L"Archive/2015"})
    {
        EXPECT_NE(std::find(once.begin(), once.end(), expected), once.end()) << expected;
    }
    // The server lists the parent that the nested folder needs, but it cannot be selected.
    EXPECT_EQ(std::find(once.begin(), once.end(), L"Archive"), once.end());
}

TEST_F(ImapConnection, FlagsOfAFetchedMessageAreTheServersFlags)
{
    const struct
    {
        const char* flags; // as the server stores them on the first message
        int expected;
    } cases[] = {
        {"", 0},
        {"\\Seen", cEmailParser::kFlagSeen},
        {"\\Answered \\Flagged", cEmailParser::kFlagAnswered | cEmailParser::kFlagFlagged},
        {"\\Deleted \\Draft", cEmailParser::kFlagDeleted | cEmailParser::kFlagDraft},
        {"\\Seen \\Answered \\Flagged \\Deleted \\Draft",
         cEmailParser::kFlagSeen | cEmailParser::kFlagAnswered | cEmailParser::kFlagFlagged |
             cEmailParser::kFlagDeleted | cEmailParser::kFlagDraft},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // "replace" sets the whole flag list, so nothing is left over from the case before. The
        // server counts messages from 1, so its message 1 is the one that Fetch finds at index 0.
        vandrel::test::RunCommand({"doveadm", "-c", vandrel::test::Env().DovecotConfig(), "flags",
                                   "replace", "-u", kUser, c.flags, "mailbox", "INBOX", "1"});
        // A new object for each case makes the client read the flags after the change, not from an
        // earlier session.
        const auto imap = NewImap(kUser);
        const auto message = Fetch(*imap, 0);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->GetFlags(), c.expected);
    }
}

TEST_F(ImapConnection, FetchMessageByPositionOpensInboxWhenNoFolderIsOpen)
{
    const auto imap = NewImap(kUser);
    EXPECT_EQ(imap->GetOpenFolderName(), L"INBOX");
    // Positions count from 0, so with two messages -1 and 2 lie just outside the range. They come
    // first to show that a miss gives null and leaves the folder usable for the fetches that
    // follow.
    const struct
    {
        int index;
        const wchar_t* subject; // null: no message
    } cases[] = {{-1, nullptr}, {2, nullptr}, {0, L"first"}, {1, L"second"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("index " + std::to_string(c.index));
        const auto message = Fetch(*imap, c.index);
        ASSERT_EQ(message != nullptr, c.subject != nullptr);
        if (message)
        {
            EXPECT_EQ(message->GetSubject(), c.subject);
            EXPECT_EQ(message->GetIndex(), c.index);
            // Reading a message's header must not mark it as read on the server.
            EXPECT_EQ(message->GetFlags() & cEmailParser::kFlagSeen, 0);
        }
    }
    EXPECT_EQ(imap->GetMessageCount(), 2);
    // The name query, the four fetches and the count all share one opening of INBOX. Only the two
    // fetches inside the range ask for a header.
    EXPECT_EQ(CountClientLines(kUser, "SELECT"), 1);
    // Fetching reads the header only; the body waits for a body operation.
    EXPECT_EQ(CountClientLines(kUser, "RFC822.HEADER"), 2);
    EXPECT_EQ(CountClientLines(kUser, "BODY[]"), 0);
}

struct RefusedFolderCase
{
    const wchar_t* name;
    // The exact text of the expected exception, which also labels the case in a failure report.
    const char* what;
};

TEST_F(ImapConnection, RefusedFolderNamesLeaveTheOpenFolderOpen)
{
    const auto imap = NewImap(kUser);
    // Refused only once connected.
    EXPECT_THROW(imap->OpenFolder(L"INBOX\\Sub"), vmime::exception);
    EXPECT_TRUE(SomeSessionLoggedIn());

    imap->OpenFolder(L"INBOX");
    const RefusedFolderCase cases[] = {
        {L"INBOX\\Sub", "Please use slashes instead of backslashes in folder paths!"},
        // Another name for the open folder's path: the library refuses to open it twice.
        {L"/INBOX", "Folder is already open in the same session."},
        {L"INBOX/", "Folder is already open in the same session."},
    };
    for (const RefusedFolderCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            imap->OpenFolder(c.name);
            // Reached only if OpenFolder returns normally. ADD_FAILURE records the failure without
            // throwing, so the checks below the catch still run.
            ADD_FAILURE() << "opened " << c.what;
        }
        catch (const vmime::exception& e)
        {
            EXPECT_STREQ(e.what(), c.what);
        }
        EXPECT_EQ(imap->GetOpenFolderName(), L"INBOX");
        // The name alone could be kept while the folder was lost, so a real fetch proves that
        // INBOX is still open after the refusal.
        const auto message = Fetch(*imap, 0);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->GetSubject(), L"first");
    }
}

TEST_F(ImapConnection, FolderNamesSplitAtSlashesAndTheOldFolderClosesAfterTheNewOpens)
{
    vandrel::test::RunCommand({"doveadm", "-c", vandrel::test::Env().DovecotConfig(), "mailbox",
                               "create", "-u", kUser, "Archive/2015"});
    auto imap = NewImap(kUser);
    imap->OpenFolder(L"INBOX");
    // Delete only marks the message. It leaves the mailbox when INBOX is closed, which the next
    // OpenFolder brings about.
    Fetch(*imap, 0)->Delete();
    // Empty parts between slashes are dropped, so this opens Archive/2015, while the name reported
    // afterwards stays exactly as it was passed in.
    imap->OpenFolder(L"/Archive//2015/");
    EXPECT_EQ(imap->GetOpenFolderName(), L"/Archive//2015/");
    EXPECT_EQ(imap->GetMessageCount(), 0);
    // The object has to go before the wait, since its own session would otherwise keep the user
    // logged in until the wait gives up.
    imap.reset();
    WaitUntilLoggedOut(kUser);
    // Leaving INBOX expunged it.
    EXPECT_EQ(vandrel::test::MailboxMessageCount(kUser), 1);
    // The one CLOSE belongs to INBOX. Destroying the object while the second folder is open sends
    // none.
    EXPECT_EQ(CountClientLines(kUser, "CLOSE"), 1);
}

TEST_F(ImapConnection, OpeningTheOpenFolderAgainDoesNotEvenNoticeADroppedConnection)
{
    auto imap = NewImap(kUser);
    imap->OpenFolder(L"INBOX");
    KickUser(kUser);
    // Cleared after the kick, so that any line found below could only come from a new connection.
    vandrel::test::ClearRawlog(kUser);
    EXPECT_NO_THROW(imap->OpenFolder(L"INBOX"));
    EXPECT_FALSE(SomeSessionLoggedIn());
    // Releasing an object whose connections are gone must not fail either.
    imap.reset();
}

TEST_F(ImapConnection, CloseEndsTheConnectionAndTheNextOperationConnectsAgain)
{
    const auto imap = NewImap(kUser);
    // Closing an object that has never connected must neither throw nor connect just to close.
    EXPECT_NO_THROW(imap->Close());
    EXPECT_FALSE(SomeSessionLoggedIn());

    imap->OpenFolder(L"Sent");
    imap->Close();
    EXPECT_EQ(imap->GetOpenFolderName(), L"Sent");
    // Close keeps the folder's name but not the folder itself. The next operation connects and
    // opens INBOX, not Sent, hence the two messages from SetUp and the changed name.
    EXPECT_EQ(imap->GetMessageCount(), 2);
    EXPECT_EQ(imap->GetOpenFolderName(), L"INBOX");
}

TEST_F(ImapConnection, DeletedMessagesGoAtCloseButNotWhenTheObjectIsOnlyDestroyed)
{
    for (const bool closeFirst : {true, false})
    {
        SCOPED_TRACE(closeFirst ? "Close, then destroy" : "destroy only");
        // The first pass expunges a message, so the second needs a fresh mailbox to start from two
        // again.
        FillMailbox(kUser, {SimpleMessage("first"), SimpleMessage("second")});
        vandrel::test::ClearRawlog(kUser);
        auto imap = NewImap(kUser);
        auto message = Fetch(*imap, 0);
        ASSERT_TRUE(message);
        message->Delete();
        EXPECT_EQ(CountClientLines(kUser, "UID STORE " + WideToUtf8(message->GetUid())), 1);
        message.reset();
        if (closeFirst)
        {
            imap->Close();
        }
        imap.reset();
        // The client does not wait for the answer to CLOSE, so the mailbox and the raw log are
        // only settled once the session has gone.
        WaitUntilLoggedOut(kUser);
        EXPECT_EQ(vandrel::test::MailboxMessageCount(kUser), closeFirst ? 1 : 2);
        EXPECT_EQ(CountClientLines(kUser, "CLOSE"), closeFirst ? 1 : 0);
        if (!closeFirst)
        {
            // Without Close the message stays in the mailbox and merely keeps its mark, so a later
            // expunge would still remove it.
            EXPECT_EQ(vandrel::test::MailboxFlags(kUser).front(), "\\Deleted");
        }
    }
}

// The label is the third constructor argument of cEmailParser and is compared with case: "pop3"
// still goes by UID, "POP3" by message number.
TEST_F(ImapConnection, DeleteNamesTheMessageByNumberOnlyForTheExactPop3Label)
{
    const struct
    {
        const char* label;
        bool byNumber;
    } cases[] = {{"IMAP", false}, {"pop3", false}, {"POP3", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        FillMailbox(kUser, {SimpleMessage("first")});
        vandrel::test::ClearRawlog(kUser);
        ConnectionSettings settings(L"127.0.0.1", 0, kTlsFromStart, false, IDR_ROOT_CA);
        settings.SetCredentials(L"user5", Wide(vandrel::test::PasswordOf(kUser)).c_str());
        vmime::shared_ptr<vmime::net::session> session;
        const auto store = settings.NewStore(kImapProtocol, session);
        store->connect();
        const auto folder = store->getFolder(vmime::net::folder::path("INBOX"));
        folder->open(vmime::net::folder::MODE_READ_WRITE);
        // The library counts messages from 1, unlike Fetch, which counts from 0.
        const auto raw = folder->getMessage(1);
        // The UID must be fetched before Delete and GetUid, as a message taken by number does not
        // know its UID yet.
        folder->fetchMessage(raw, vmime::net::fetchAttributes(vmime::net::fetchAttributes::UID));
        cEmailParser message(folder, raw, c.label);
        message.Delete();
        const std::string uid = WideToUtf8(message.GetUid());
        EXPECT_EQ(CountClientLines(kUser, "UID STORE " + uid + " +FLAGS"), c.byNumber ? 0 : 1);
        if (c.byNumber)
        {
            // This text would also match a UID STORE for UID 1. The check above has already ruled
            // such a line out.
            EXPECT_EQ(CountClientLines(kUser, " STORE 1 +FLAGS"), 1);
        }
        EXPECT_EQ(vandrel::test::MailboxFlags(kUser).front(), "\\Deleted");
        folder->close(false);
    }
}

} // namespace
} // namespace vmime::wrapper::test
