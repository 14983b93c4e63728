// Turning the untagged answers of SEARCH into message positions.
#include "storage/search/search_answer.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchAnswer, AddsZeroBasedPositionsOfEveryNumberAfterTheFirstTwoWords)
{
    struct Case
    {
        const char* what;
        const char* answer;
        PositionSet expected;
    };
    // The last row fixes how a word is read: 4x counts as 4 and gives 3, while abc, 0, -4 and
    // 99999999999 give nothing. 2147483647, the largest signed 32-bit number, still counts.
    const Case cases[] = {
        {"three numbers", "* SEARCH 2 5 9\r\n", {1, 4, 8}},
        {"nothing matched", "* SEARCH\r\n", {}},
        {"nothing matched, lower case", "* search\r\n", {}},
        {"lower case with a number", "* search 3\r\n", {2}},
        {"no answer at all", "", {}},
        {"several lines", "* SEARCH 1 2\r\n* SEARCH 7\r\n", {0, 1, 6}},
        {"tabs and bare line feeds", "*\tSEARCH\t4\n6\n", {3, 5}},
        {"the same number twice", "* SEARCH 3 3\r\n", {2}},
        {"out of order", "* SEARCH 9 1\r\n", {0, 8}},
        {"junk words name no message", "* SEARCH abc 0 -4 4x 99999999999 2147483647\r\n",
         {3, 2147483646}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row needs an empty set, because positions are added to it and would otherwise carry
        // over from the row before.
        PositionSet positions;
        add_search_answer(c.answer, positions);
        EXPECT_EQ(positions, c.expected);
    }
}

TEST(SearchAnswer, AddsToWhatTheSetHolds)
{
    // Message 5 is position 4, which is held already, so the answer adds only position 5.
    PositionSet positions = {0, 4};
    add_search_answer("* SEARCH 5 6\r\n", positions);
    EXPECT_EQ(positions, (PositionSet{0, 4, 5}));
}

} // namespace
