// The three fetch passes through the mail library against the test Dovecot (IMAPS 993, user
// "fetch"): the rows they give, the order, which pass a list of criteria takes, and the
// failures a statement would report.
#include "storage/fetch/scan_plan.h"
#include "tests/storage/search/sent_searches.h"
#include "tests/storage/search/test_mailbox_access.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace vandrel::test {
namespace {

// A row's date as year, month, day, hour, minute, second.
std::vector<int> Fields(const CalendarTime& date)
{
    return {date.year, date.month, date.day, date.hour, date.minute, date.second};
}

const char* const kUser = "fetch";

const char* const kMessages[] = {
    "From: Ann <ann@example.org>\r\nTo: bob@example.org, Carl <carl@example.org>\r\n"
    "Cc: dora@example.org\r\nSubject: alpha\r\nDate: Mon, 05 Jan 2015 09:30:00 +0100\r\n"
    "Content-Type: text/plain; charset=utf-8\r\n\r\nFirst body.\r\n",
    "From: eve@example.org\r\nTo: fetch@localhost\r\nSubject: beta\r\n"
    "Date: Fri, 01 Jul 2016 08:00:00 +0000\r\n\r\nSecond body.\r\n",
    "From: eve@example.org\r\nTo: fetch@localhost\r\nSubject: alpha beta\r\n\r\nNo date.\r\n",
};

std::vector<int32_t> Positions(const std::vector<EmailRow>& rows)
{
    std::vector<int32_t> positions;
    for (const EmailRow& row : rows)
        positions.push_back(row.index);
    return positions;
}

SearchCriteria Subject(const std::string& text)
{
    SearchCriteria criteria;
    criteria.subject = text;
    return criteria;
}

class FetchPasses : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        ClearMailbox(kUser);
        for (const char* message : kMessages)
            SaveMessage(kUser, message);
    }

    void SetUp() override { ClearRawlog(kUser); }

    std::vector<EmailRow> Rows(const CriteriaList& criteria) const
    {
        return fetch_rows(criteria, mailbox.Access());
    }

    std::string Failure(const CriteriaList& criteria) const
    {
        return EngineFailure([&] { Rows(criteria); });
    }

    TestMailboxAccess mailbox{kUser};
};

TEST_F(FetchPasses, WholeFolderGivesEveryMessageHighestPositionFirstWithItsFields)
{
    const std::vector<EmailRow> rows = Rows({});
    ASSERT_EQ(Positions(rows), (std::vector<int32_t>{2, 1, 0}));

    const EmailRow& first = rows[2];
    EXPECT_EQ(first.from, "ann@example.org");
    EXPECT_EQ(first.to, "bob@example.org,carl@example.org");
    EXPECT_EQ(first.cc, "dora@example.org");
    EXPECT_EQ(first.subject, "alpha");
    EXPECT_EQ(first.body, "First body.\r\n");
    // The Date field's own time: its zone (+0100) does not move it.
    EXPECT_EQ(Fields(first.date), (std::vector<int>{2015, 1, 5, 9, 30, 0}));
    EXPECT_EQ(rows[1].cc, "");
    // A message without a Date field keeps the row's default date.
    EXPECT_EQ(Fields(rows[0].date), (std::vector<int>{1970, 1, 1, 0, 0, 0}));
    EXPECT_EQ(SentSearches(kUser, 0), std::vector<std::string>{});
}

TEST_F(FetchPasses, SearchGivesTheSelectedMessagesInAscendingPosition)
{
    EXPECT_EQ(Positions(Rows({Subject("alpha")})), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(SentSearches(kUser, 1), (std::vector<std::string>{"SEARCH SUBJECT \"alpha\""}));

    ClearRawlog(kUser);
    EXPECT_EQ(Positions(Rows({Subject("beta"), Subject("alpha")})),
              (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(SentSearches(kUser, 2).size(), 2u);

    EXPECT_EQ(Rows({Subject("nothing like it")}).size(), 0u);
}

TEST_F(FetchPasses, AUidAloneFetchesItsMessageWithoutASearch)
{
    SearchCriteria uid;
    uid.index = 1;
    uid.since = 1; // dates do not matter to this pass: the server checks them on the row
    EXPECT_EQ(choose_pass({uid}), ScanPass::one_message);
    const std::vector<EmailRow> rows = Rows({uid});
    ASSERT_EQ(Positions(rows), std::vector<int32_t>{1});
    EXPECT_EQ(rows[0].subject, "beta");
    EXPECT_EQ(SentSearches(kUser, 1), std::vector<std::string>{});

    uid.index = 3;
    EXPECT_EQ(Rows({uid}).size(), 0u) << "no message at that position";

    // With a text beside it the UID no longer decides alone.
    uid.index = 0;
    uid.subject = "alpha";
    EXPECT_EQ(choose_pass({uid}), ScanPass::search);
}

TEST_F(FetchPasses, FailuresSayWhatFailedAndNeverShowThePassword)
{
    const std::string password = "Secret-9f3a";
    mailbox.WriteCredentials(kUser, password);
    const struct
    {
        CriteriaList criteria;
        std::string beginning;
    } cases[] = {
        {{}, "Cannot open INBOX on the mail server localhost: "},
        // The search pass opens its fetching connection before it searches.
        {{Subject("alpha")}, "Cannot open INBOX on the mail server localhost: "},
    };
    for (const auto& c : cases)
    {
        const std::string text = Failure(c.criteria);
        EXPECT_EQ(text.rfind(c.beginning, 0), 0u) << text;
        EXPECT_EQ(text.find(password), std::string::npos) << text;
    }

    mailbox.WriteCredentials("ann.exampleton@example.org", password);
    EXPECT_NE(Failure({}).find("is still the sample one"), std::string::npos);

    mailbox.RemoveCredentials();
    EXPECT_NE(Failure({}), "");
}

} // namespace
} // namespace vandrel::test
