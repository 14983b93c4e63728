// The AND and OR folds of criteria lists and the interval rules under them.
#include "criteria_text.h"

#include "storage/search/criteria_folds.h"
#include "storage/search/date_intervals.h"

#include <gtest/gtest.h>

namespace {

// The result bounds count only where their flag is true; the zeros beside a false flag are not
// compared.
struct IntervalCase
{
    uint32_t a, b, c, d;
    bool intersects;
    uint32_t intersection_low, intersection_high;
    bool unites;
    uint32_t union_low, union_high;
};

// Order matters once an interval is reversed: [10, 5] followed by [10, 20] meets and gives 10..5,
// while [10, 20] followed by [10, 5] does not meet. Adjacent intervals stay apart although no
// whole number lies between 20 and 21.
const IntervalCase kIntervalCases[] = {
    {10, 20, 15, 30, true, 15, 20, true, 10, 30},
    {10, 20, 20, 30, true, 20, 20, true, 10, 30},           // a shared end point meets
    {10, 20, 21, 30, false, 0, 0, false, 0, 0},             // adjacent does not
    {21, 30, 10, 20, false, 0, 0, false, 0, 0},
    {10, 5, 10, 20, true, 10, 5, true, 10, 20},             // on equal starts the second end decides
    {10, 20, 10, 5, false, 0, 0, false, 0, 0},
    {0, 4294967295u, 4294967295u, 4294967295u, true, 4294967295u, 4294967295u, true, 0, 4294967295u},
};

TEST(DateIntervals, MeetAndCombineByTheUnsignedRules)
{
    for (const auto& c : kIntervalCases)
    {
        SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << "] and [" << c.c << ", "
                                        << c.d << "]");
        // 7 is no bound in any row, so finding it afterwards shows that a false return left both
        // outputs untouched.
        uint32_t low = 7, high = 7;
        ASSERT_EQ(intersect_intervals(c.a, c.b, c.c, c.d, low, high), c.intersects);
        EXPECT_EQ(low, c.intersects ? c.intersection_low : 7u);
        EXPECT_EQ(high, c.intersects ? c.intersection_high : 7u);
        // Reset, because a successful intersection has just overwritten both.
        low = high = 7;
        ASSERT_EQ(unite_intervals(c.a, c.b, c.c, c.d, low, high), c.unites);
        EXPECT_EQ(low, c.unites ? c.union_low : 7u);
        EXPECT_EQ(high, c.unites ? c.union_high : 7u);
    }
}

struct FoldCase
{
    const char* what;
    std::vector<std::string> left;
    std::vector<std::string> right;
    std::vector<std::string> expected;
};

// The fold comes in as a function pointer so that AND and OR go through the same checks; the order
// of the resulting records counts.
void check_fold(const std::vector<FoldCase>& cases, CriteriaList (*fold)(CriteriaList, CriteriaList))
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CriteriaList left = records(c.left);
        const CriteriaList right = records(c.right);
        EXPECT_EQ(describe(fold(left, right)), c.expected);
        EXPECT_EQ(describe(left), describe(records(c.left))) << "the caller's list changed";
    }
}

TEST(AndCriteria, KeepsEveryAgreeingPairWithBothTextsAndTheCommonInterval)
{
    // Bounds meet as unsigned 32-bit numbers: 4294967301 is 2^32 + 5 and counts as 5, and -1
    // becomes 4294967295, so 0..-1 with 0..D gives the smaller end, D. A since of 2147483648 is
    // one past D and has nothing in common with 0..D. An empty side gives an empty result here; it
    // is combine_arguments that passes over empty lists.
    check_fold({
        {"texts of both, later since", {"from=a 0..D"}, {"subject=s 1400000000..D"},
         {"from=a subject=s 1400000000..D"}},
        {"left-major pairs", {"from=a", "from=b"}, {"subject=s", "subject=t"},
         {"from=a subject=s 0..D", "from=a subject=t 0..D", "from=b subject=s 0..D",
          "from=b subject=t 0..D"}},
        {"the same text", {"from=a"}, {"from=a body=b"}, {"from=a body=b 0..D"}},
        {"different texts conflict", {"from=a"}, {"from=b"}, {}},
        {"case counts", {"subject=abc"}, {"subject=ABC"}, {}},
        {"positions are not kept", {"#3"}, {"#3"}, {"0..D"}},
        {"a shared end point", {"subject=x 10..20"}, {"body=y 20..30"}, {"subject=x body=y 20..20"}},
        {"adjacent intervals", {"subject=x 10..20"}, {"body=y 21..30"}, {}},
        {"since after before meets nothing", {"subject=x 2147483648..D"}, {"body=y 0..D"}, {}},
        {"a reversed interval first", {"subject=x 10..5"}, {"body=y 10..20"}, {"subject=x body=y 10..5"}},
        {"a reversed interval second", {"subject=x 10..20"}, {"body=y 10..5"}, {}},
        {"-1 takes part as 4294967295", {"subject=x 0..-1"}, {"body=y 0..D"}, {"subject=x body=y 0..D"}},
        {"a bound of 2^32 or more by its low bits", {"subject=x 4294967301..D"}, {"body=y 0..D"},
         {"subject=x body=y 5..D"}},
        {"empty left", {}, {"from=a"}, {}},
        {"empty right", {"from=a"}, {}, {}},
    }, and_criteria);
}

TEST(OrCriteria, MergesWhatCanBeMergedAndKeepsTheRest)
{
    // A merged record must still cover both sides: from=a OR (from=a AND subject=s) is from=a, and
    // from=a OR subject=s leaves no text, just 0..D. Records stay apart when a text set in both
    // differs or when the intervals do not meet, as with 0..1000 and 2000..D. An empty side adds
    // nothing and the other list comes back unchanged, position included; that an OR with an
    // unrestricting argument restricts nothing is settled in combine_arguments.
    check_fold({
        {"a text set on one side only is dropped", {"from=a"}, {"from=a subject=s"}, {"from=a 0..D"}},
        {"texts in different fields", {"from=a 0..D"}, {"subject=s 0..D"}, {"0..D"}},
        {"conflicting texts stay apart, left first", {"from=a"}, {"from=b"}, {"from=a 0..D", "from=b 0..D"}},
        {"the search starts again after a merge", {"from=a", "from=b"}, {"from=b", "from=a"},
         {"from=a 0..D", "from=b 0..D"}},
        {"intervals that do not meet", {"subject=x 0..1000"}, {"subject=x 2000..D"},
         {"subject=x 0..1000", "subject=x 2000..D"}},
        {"the union of meeting intervals", {"subject=x 10..20"}, {"subject=x 20..30"}, {"subject=x 10..30"}},
        {"case counts", {"subject=abc"}, {"subject=ABC"}, {"subject=abc 0..D", "subject=ABC 0..D"}},
        {"an unmerged record keeps its position", {"#3 from=a"}, {"from=b"}, {"#3 from=a 0..D", "from=b 0..D"}},
        {"a merged record drops it", {"#3"}, {"#4"}, {"0..D"}},
        {"one merge, then the other right records", {"subject=x"}, {"subject=x body=b", "from=c", "to=d"},
         {"subject=x 0..D", "from=c 0..D", "to=d 0..D"}},
        {"-1 takes part as 4294967295", {"subject=x 0..-1"}, {"subject=x 0..D"}, {"subject=x 0..4294967295"}},
        {"since after before stays apart", {"2147483648..D"}, {"subject=x 0..D"},
         {"2147483648..D", "subject=x 0..D"}},
        {"empty left", {}, {"#2 from=a"}, {"#2 from=a 0..D"}},
        {"empty right", {"#2 from=a"}, {}, {"#2 from=a 0..D"}},
        {"both empty", {}, {}, {}},
    }, or_criteria);
}

} // namespace
