// Turning the untagged answers of UID SEARCH into UIDs, and refusing answers that cannot be whole.
#include "storage/mailbox/engine_error.h"
#include "storage/search/search_answer.h"

#include <gtest/gtest.h>

namespace {

// The lowest UID, the highest UID and the number of messages between them. UIDs may have gaps, so
// 4 messages can span this wide range, and an answer can break the count while each UID lies
// within the ends.
const UidRange kRange{100, 999999, 4};

TEST(SearchAnswer, AddsTheUidsOfEverySearchLine)
{
    struct Case
    {
        const char* what;
        const char* answer;
        UidSet expected;
    };
    const Case cases[] = {
        {"three UIDs", "* SEARCH 102 105 109\r\n", {102, 105, 109}},
        {"nothing matched", "* SEARCH\r\n", {}},
        {"lower case", "* search 103\r\n", {103}},
        {"several lines", "* SEARCH 100 101\r\n* SEARCH 107\r\n", {100, 101, 107}},
        {"tabs and bare line feeds", "*\tSEARCH\t104\n", {104}},
        {"the same UID twice", "* SEARCH 103 103\r\n", {103}},
        {"the ends of the range", "* SEARCH 100 999999\r\n", {100, 999999}},
        {"other untagged answers say nothing about the search",
         "* 3 EXPUNGE\r\n* 12 EXISTS\r\n* 5 FETCH (FLAGS (\\Seen))\r\n* SEARCH 110\r\n",
         {110}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The set starts with a UID from outside the range. It must survive, which shows that an
        // answer is added to earlier results and that the range check applies to the answer alone.
        UidSet uids = {7};
        add_uid_search_answer(c.answer, kRange, uids);
        UidSet expected = c.expected;
        expected.insert(7);
        EXPECT_EQ(uids, expected);
    }
    // 4294967295 is the largest 32-bit value, here as both ends of a range of one message. It must
    // be read without overflow, while the refused cases below include the next number.
    UidSet top;
    add_uid_search_answer("* SEARCH 4294967295\r\n", {4294967295u, 4294967295u, 1}, top);
    EXPECT_EQ(top, UidSet{4294967295u});
}

TEST(SearchAnswer, RefusesAnAnswerThatCannotBeWhole)
{
    struct Case
    {
        const char* what;
        const char* answer;
        const char* reason;
    };
    // In the glued case 1018790 exceeds the upper end 999999. In the last case 100 to 104 all lie
    // within the ends, so only the count of five against four gives the answer away.
    const Case cases[] = {
        {"no answer at all", "", "no SEARCH line"},
        {"only other answers", "* 3 EXPUNGE\r\n", "no SEARCH line"},
        // A line cut in the middle glues the start of one UID to the end of another.
        {"a glued UID outside the range", "* SEARCH 101 1018790 102\r\n", "outside"},
        {"below the range", "* SEARCH 99\r\n", "outside"},
        {"beyond 32 bits", "* SEARCH 4294967296\r\n", "no UID"},
        {"a word that is no number", "* SEARCH 101 (MODSEQ 4)\r\n", "no UID"},
        {"a number with junk", "* SEARCH 101x\r\n", "no UID"},
        {"a negative number", "* SEARCH -101\r\n", "no UID"},
        {"more UIDs than the range held", "* SEARCH 100 101 102 103 104\r\n", "more than the 4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        UidSet uids;
        try
        {
            add_uid_search_answer(c.answer, kRange, uids);
            // This records the failure without leaving the loop body, so the check of the set
            // below still runs.
            ADD_FAILURE() << "taken as whole";
        }
        catch (const EngineError& error)
        {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // A refusal must add nothing, even where valid UIDs such as 101 come before the bad word.
        EXPECT_TRUE(uids.empty());
    }
}

} // namespace
