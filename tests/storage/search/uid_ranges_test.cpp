// The UID ranges a search covers INBOX with: each holds at most kMessagesPerSearch messages.
#include "storage/search/uid_ranges.h"

#include <gtest/gtest.h>

// Found by argument-dependent lookup, so beside UidRange in the global namespace.
bool operator==(const UidRange& a, const UidRange& b)
{
    return a.first == b.first && a.last == b.last && a.messages == b.messages;
}

// GoogleTest calls this when a comparison fails, so a range reads as "1:17 (3)" instead of as raw
// bytes.
void PrintTo(const UidRange& range, std::ostream* out)
{
    *out << range.first << ":" << range.last << " (" << range.messages << ")";
}

namespace {

TEST(UidRanges, EndAtEveryFullRangeAndTheLastMessage)
{
    // range_ends takes a message count and gives the zero-based position of the last message of
    // each range: n + 1 messages give n - 1 and n, the second range holding a single message.
    const int32_t n = kMessagesPerSearch;
    EXPECT_EQ(range_ends(0), std::vector<int32_t>{});
    EXPECT_EQ(range_ends(1), std::vector<int32_t>{0});
    EXPECT_EQ(range_ends(n), std::vector<int32_t>{n - 1});
    EXPECT_EQ(range_ends(n + 1), (std::vector<int32_t>{n - 1, n}));
    EXPECT_EQ(range_ends(4 * n), (std::vector<int32_t>{n - 1, 2 * n - 1, 3 * n - 1, 4 * n - 1}));
}

TEST(UidRanges, RunFromUidOneToTheLastEnd)
{
    struct Case
    {
        const char* what;
        std::vector<PositionUid> ends;
        std::vector<UidRange> expected;
    };
    // A range starts one above the UID of the previous end, and its count is the difference of the
    // two positions: 9999 to 10499 gives 500. After UID 4294967295 no higher 32-bit UID exists, so
    // the further end at position 1 adds no range.
    const Case cases[] = {
        {"an empty folder", {}, {}},
        {"one range", {{2, 17}}, {{1, 17, 3}}},
        {"sparse UIDs",
         {{4999, 90000}, {9999, 4000000000u}, {10499, 4000000700u}},
         {{1, 90000, 5000}, {90001, 4000000000u, 5000}, {4000000001u, 4000000700u, 500}}},
        {"a missing end merges two ranges",
         {{4999, 5000}, {14999, 15000}},
         {{1, 5000, 5000}, {5001, 15000, 10000}}},
        {"the highest UID ends the last range",
         {{0, 4294967295u}, {1, 4294967295u}},
         {{1, 4294967295u, 1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ranges_ending_at(c.ends), c.expected);
    }
}

} // namespace
