// Answers longer than libcurl receives whole, against 20,000 messages with ten-digit UIDs (user17).
#include "storage/mailbox/engine_error.h"
#include "storage/search/imap_transfer.h"
#include "storage/search/search_messages.h"
#include "tests/support/generated_mailbox.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace vandrel::test {
namespace {

const char* const kUser = "user17";
constexpr int kCount = kLargeMailboxCount;
constexpr uint32_t kFirstUid = kTenDigitFirstUid;

// Each test gets its own directory and credentials file, while the mailbox is shared by the suite
// and only read.
class LongAnswers : public ::testing::Test
{
protected:
    // Runs once before the first test, so the large mailbox is not written again for each one.
    static void SetUpTestSuite()
    {
        Env();
        WriteGeneratedMailbox(kUser, kCount, kFirstUid);
    }

    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vandrel-long-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        access.ca_file = Env().CaFile();
        access.credentials_file = directory + "/credentials.txt";
        login.user = kUser;
        login.password = PasswordOf(kUser);
        const std::string content = login.user + "\n" + login.password + "\n";
        const int descriptor = open(access.credentials_file.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(write(descriptor, content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        close(descriptor);
    }
    void TearDown() override
    {
        // rmdir removes only an empty directory, so the file goes first.
        unlink(access.credentials_file.c_str());
        rmdir(directory.c_str());
    }

    std::string directory;
    MailboxAccess access;
    Credentials login;
};

TEST_F(LongAnswers, ALineCutByTheTransferStopsTheSearch)
{
    // One answer line of 150 KB: libcurl keeps its ends, drops the middle and reports success.
    ImapTransfer transfer(access, login, MailboxUidValidity(kUser));
    try
    {
        // The range names 13,600 UIDs. At ten digits and a blank each they take 149,600 bytes, all
        // on one line.
        transfer.run("UID SEARCH UID " + std::to_string(kFirstUid) + ":" +
                     std::to_string(kFirstUid + 13599));
        ADD_FAILURE() << "a cut answer was taken as whole";
    }
    catch (const EngineError& error)
    {
        // Checking the text keeps a failed login or connection, also an EngineError, from passing
        // as the expected refusal.
        EXPECT_NE(std::string(error.what()).find("too long to receive whole"), std::string::npos)
            << error.what();
    }
}

TEST_F(LongAnswers, RangesOfTheFolderBringEveryUid)
{
    std::vector<PositionUid> ends;
    // Positions count from 0 and the UIDs run without gaps, so the message at position `end` has
    // the UID kFirstUid + end.
    for (int32_t end : range_ends(kCount))
        ends.push_back({end, kFirstUid + static_cast<uint32_t>(end)});
    const SearchScope scope{MailboxUidValidity(kUser), ranges_ending_at(ends)};
    UidSet uids;
    search_messages({"SEARCH SUBJECT \"Generated\""}, scope, uids, access);
    // The set holds distinct values. With kCount of them, and the lowest and highest exactly
    // kCount - 1 apart, no UID in between can be missing.
    EXPECT_EQ(uids.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(*uids.begin(), kFirstUid);
    EXPECT_EQ(*uids.rbegin(), kFirstUid + kCount - 1);
}

} // namespace
} // namespace vandrel::test
