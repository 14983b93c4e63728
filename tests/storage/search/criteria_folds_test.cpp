// The AND and OR folds of criteria lists and the interval rules under them.
#include "tests/storage/search/criteria_text.h"

#include "storage/search/criteria_folds.h"
#include "storage/search/date_intervals.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below: [a, b] and [c, d] go in, and the two flags are the expected return
// values. The low and high fields count only when the flag beside them is true; the zeros in the
// other rows are never compared.
struct IntervalCase
{
    int64_t a, b, c, d;
    bool intersects;
    int64_t intersection_low, intersection_high;
    bool unites;
    int64_t union_low, union_high;
};

// This is 2^32 + 5. Cut to 32 bits it would become 5 and fall inside the interval 5..10, so the
// row that pairs the two fails as soon as a bound loses its high bits.
constexpr int64_t kPast32Bits = 4294967301; // 2106-02-07 06:28:21
constexpr int64_t kMin = kNoLowerBound;
constexpr int64_t kMax = kNoUpperBound;

// The order of the arguments matters when an interval is reversed: 10..5 before 10..20 meets,
// while 10..20 before 10..5 does not. In the last row both outer sides are open, yet the 30 days
// between the inner bounds keep the intervals apart.
const IntervalCase kIntervalCases[] = {
    {10, 20, 15, 30, true, 15, 20, true, 10, 30},
    {10, 20, 20, 30, true, 20, 20, true, 10, 30}, // a shared end point meets
    {10, 20, 21, 30, false, 0, 0, false, 0, 0},   // adjacent does not
    {21, 30, 10, 20, false, 0, 0, false, 0, 0},
    {10, 5, 10, 20, true, 10, 5, true, 10, 20}, // on equal starts the second end decides
    {10, 20, 10, 5, false, 0, 0, false, 0, 0},
    {-300, -100, -200, 50, true, -200, -100, true, -300, 50}, // before 1970
    {kPast32Bits, kMax, 5, 10, false, 0, 0, false, 0, 0},     // no wrap-around past 32 bits
    {kMin, kPast32Bits, kPast32Bits, kMax, true, kPast32Bits, kPast32Bits, true, kMin, kMax},
    {kMin, 2222121600, 2224713600, kMax, false, 0, 0, false, 0, 0},
};

TEST(DateIntervals, MeetAndCombineWithoutLosingBits)
{
    for (const auto& c : kIntervalCases)
    {
        // The same assertions run for each row, so the trace names the two intervals in a failure
        // message.
        SCOPED_TRACE(testing::Message()
                     << "[" << c.a << ", " << c.b << "] and [" << c.c << ", " << c.d << "]");
        // No row expects 7 as a bound. Finding 7 afterwards shows that a call returning false left
        // its outputs untouched.
        int64_t low = 7, high = 7;
        // A wrong return value ends the whole test here, because the bounds could not be judged
        // without it. Wrong bounds are only recorded, and the loop goes on.
        ASSERT_EQ(intersect_intervals(c.a, c.b, c.c, c.d, low, high), c.intersects);
        EXPECT_EQ(low, c.intersects ? c.intersection_low : 7);
        EXPECT_EQ(high, c.intersects ? c.intersection_high : 7);
        // The intersection may have overwritten both values, so the marker is set again before the
        // union is tried.
        low = high = 7;
        ASSERT_EQ(unite_intervals(c.a, c.b, c.c, c.d, low, high), c.unites);
        EXPECT_EQ(low, c.unites ? c.union_low : 7);
        EXPECT_EQ(high, c.unites ? c.union_high : 7);
    }
}

// The lists are texts in the form that `record` reads and `describe` writes. Vectors are compared
// element by element, so `expected` fixes the order of the resulting records as well as their
// content.
struct FoldCase
{
    const char* what;
    std::vector<std::string> left;
    std::vector<std::string> right;
    std::vector<std::string> expected;
};

// Both folds have the same signature, so one runner serves them through a function pointer.
// Results are compared as texts, which makes a mismatch readable in the output.
void check_fold(const std::vector<FoldCase>& cases,
                CriteriaList (*fold)(CriteriaList, CriteriaList))
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CriteriaList left = records(c.left);
        const CriteriaList right = records(c.right);
        EXPECT_EQ(describe(fold(left, right)), c.expected);
        // The left list is compared with a fresh parse of the same texts, so a fold that altered
        // its argument in place would show here.
        EXPECT_EQ(describe(left), describe(records(c.left))) << "the caller's list changed";
    }
}

// Calendar seconds of the dates below.
// 2150-01-01: 5680281600; 2040-06-01: 2222121600; 1960-01-01: -315619200.

TEST(AndCriteria, KeepsEveryPairWhoseIntervalsMeetWithTheTextsOfBoth)
{
    // A pair takes the later since and the earlier before: 10..20 with 20..30 gives 20..20, and
    // 10..5 with 10..20 gives 10..5. Where both sides set the same field the left text stays, so
    // subject=a against subject=b and subject=c gives two equal records, of which one is kept. An
    // empty list on either side leaves no pairs and therefore an empty result.
    check_fold(
        {
            {"texts of both, later since",
             {"from=a .."},
             {"subject=s 1400000000.."},
             {"from=a subject=s 1400000000.."}},
            {"left-major pairs",
             {"from=a", "from=b"},
             {"subject=s", "subject=t"},
             {"from=a subject=s ..", "from=a subject=t ..", "from=b subject=s ..",
              "from=b subject=t .."}},
            {"the same text", {"from=a"}, {"from=a body=b"}, {"from=a body=b .."}},
            // Under a case-insensitive collation 'hello' and 'HELLO' are one value: no pair is lost.
            {"texts that differ keep the left one",
             {"subject=hello", "subject=News"},
             {"subject=HELLO", "subject=News"},
             {"subject=hello ..", "subject=News .."}},
            {"the same record once", {"subject=a"}, {"subject=b", "subject=c"}, {"subject=a .."}},
            {"positions are not kept", {"#3"}, {"#3"}, {".."}},
            {"a shared end point",
             {"subject=x 10..20"},
             {"body=y 20..30"},
             {"subject=x body=y 20..20"}},
            {"adjacent intervals", {"subject=x 10..20"}, {"body=y 21..30"}, {}},
            {"a reversed interval first",
             {"subject=x 10..5"},
             {"body=y 10..20"},
             {"subject=x body=y 10..5"}},
            {"a reversed interval second", {"subject=x 10..20"}, {"body=y 10..5"}, {}},
            {"an upper bound past 32 bits keeps its value",
             {"subject=x ..5680281600"},
             {"body=y"},
             {"subject=x body=y ..5680281600"}},
            {"a lower bound past 31 bits meets no bound",
             {"subject=x 2147483648.."},
             {"body=y"},
             {"subject=x body=y 2147483648.."}},
            {"bounds before 1970",
             {"-315619200.."},
             {"subject=x ..0"},
             {"subject=x -315619200..0"}},
            {"empty left", {}, {"from=a"}, {}},
            {"empty right", {"from=a"}, {}, {}},
        },
        and_criteria);
}

TEST(OrCriteria, MergesWhatCanBeMergedAndKeepsTheRest)
{
    // A merge may only widen: a text survives if both records hold it, and a missing bound wins
    // over a date. Once subject=x has merged with its first partner, from=c stays a record of its
    // own, although from=a and subject=s merge to ".." in another row. Unlike the AND fold, an
    // empty list hands back the other one with its positions, and 'abc' and 'ABC' count as
    // different texts.
    check_fold(
        {
            {"a text set on one side only is dropped",
             {"from=a"},
             {"from=a subject=s"},
             {"from=a .."}},
            {"texts in different fields", {"from=a .."}, {"subject=s .."}, {".."}},
            {"conflicting texts stay apart, left first",
             {"from=a"},
             {"from=b"},
             {"from=a ..", "from=b .."}},
            {"the search starts again after a merge",
             {"from=a", "from=b"},
             {"from=b", "from=a"},
             {"from=a ..", "from=b .."}},
            {"intervals that do not meet",
             {"subject=x ..1000"},
             {"subject=x 2000.."},
             {"subject=x ..1000", "subject=x 2000.."}},
            {"the union of meeting intervals",
             {"subject=x 10..20"},
             {"subject=x 20..30"},
             {"subject=x 10..30"}},
            {"case counts", {"subject=abc"}, {"subject=ABC"}, {"subject=abc ..", "subject=ABC .."}},
            {"an unmerged record keeps its position",
             {"#3 from=a"},
             {"from=b"},
             {"#3 from=a ..", "from=b .."}},
            {"a merged record drops it", {"#3"}, {"#4"}, {".."}},
            {"one merge, then the other right records",
             {"subject=x"},
             {"subject=x body=b", "from=c", "to=d"},
             {"subject=x ..", "from=c ..", "to=d .."}},
            {"no upper bound is later than any date", {"..2222121600"}, {"subject=future"}, {".."}},
            {"no lower bound is earlier than any date", {"-315619200.."}, {"subject=old"}, {".."}},
            {"a lower bound past 31 bits", {"2147483648.."}, {"subject=x"}, {".."}},
            {"bounds past 32 bits keep their value",
             {"subject=x ..4294967301"},
             {"subject=x 4294967296..5680281600"},
             {"subject=x ..5680281600"}},
            {"empty left", {}, {"#2 from=a"}, {"#2 from=a .."}},
            {"empty right", {"#2 from=a"}, {}, {"#2 from=a .."}},
            {"both empty", {}, {}, {}},
        },
        or_criteria);
}

} // namespace
