// UIDs of the open folder against the test Dovecot (user18): they name the same message while
// another client's expunge moves its position.
#include "tests/support/test_environment.h"
#include "tests/wrapper/imap/imap_fixture.h"

#include <gtest/gtest.h>

namespace vmime::wrapper::test {
namespace {

const char* const kUser = "user18";

std::vector<int> IndexesOf(const std::vector<MessageUid>& found)
{
    std::vector<int> indexes;
    for (const auto& message : found)
        indexes.push_back(message.index);
    return indexes;
}

std::vector<std::uint32_t> UidsOf(const std::vector<MessageUid>& found)
{
    std::vector<std::uint32_t> uids;
    for (const auto& message : found)
        uids.push_back(message.uid);
    return uids;
}

TEST(MessageUids, NameTheSameMessagesWhilePositionsMove)
{
    WaitUntilLoggedOut(kUser);
    FillMailbox(kUser, {SimpleMessage("zero"), SimpleMessage("one"), SimpleMessage("two"),
                        SimpleMessage("three")});
    const auto uids = vandrel::test::MailboxUids(kUser);
    auto imap = NewImap(kUser);
    EXPECT_EQ(imap->GetUidValidity(), vandrel::test::MailboxUidValidity(kUser));

    const auto at = imap->GetUids({3, 0, -1, 4, 2});
    EXPECT_EQ(IndexesOf(at), (std::vector<int>{0, 2, 3}))
        << "positions outside the folder give none";
    EXPECT_EQ(UidsOf(at), (std::vector<std::uint32_t>{uids[0], uids[2], uids[3]}));

    EXPECT_EQ(IndexesOf(imap->FindUids({uids[3], 4000000000u, uids[1]})), (std::vector<int>{1, 3}))
        << "a UID that no message has gives none";

    // Another client expunges the message at position 1. The server reports it after the
    // positions of the first lookup; the next one has the positions that it numbers now.
    vandrel::test::AddFlag(kUser, 1, "\\Deleted");
    vandrel::test::ExpungeDeleted(kUser);
    imap->FindUids({uids[2]});
    const auto now = imap->FindUids({uids[3], uids[1], uids[2]});
    EXPECT_EQ(IndexesOf(now), (std::vector<int>{1, 2})) << "the expunged UID gives none";
    EXPECT_EQ(UidsOf(now), (std::vector<std::uint32_t>{uids[2], uids[3]}));
    const auto two = Fetch(*imap, now[0].index);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetSubject(), L"two");
    EXPECT_EQ(two->GetUid(), std::to_wstring(uids[2]));
    imap->Close();
}

} // namespace
} // namespace vmime::wrapper::test
