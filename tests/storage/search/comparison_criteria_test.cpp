// What one comparison on a column of the mailbox table gives the search.
#include "criteria_text.h"
#include "local_zone.h"

#include "storage/search/comparison_criteria.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnNamed, KnowsTheSevenColumnsInAnyCase)
{
    const std::pair<const char*, Column> cases[] = {
        {"from", Column::from},         {"TO", Column::to},           {"Cc", Column::cc},
        {"subject", Column::subject},   {"BODY", Column::body},       {"MessageDate", Column::messagedate},
        {"uid", Column::uid},           {"UID", Column::uid},         {"subjects", Column::none},
        {"subj", Column::none},         {"", Column::none},           {"x", Column::none},
    };
    for (const auto& [name, column] : cases)
        EXPECT_EQ(column_named(name), column) << name;
}

using Value = std::optional<ComparisonValue>;

Value text(const char* value) { return ComparisonValue{std::string(value)}; }
Value number(int64_t value) { return ComparisonValue{value}; }
Value date(int year, int month, int day) { return ComparisonValue{CalendarTime{year, month, day, 0, 0, 0}}; }
const Value absent = std::nullopt;

TEST(CriteriaFromComparison, EachFormGivesItsRecordsOrNothing)
{
    const LocalZone zone("UTC");
    struct Case
    {
        const char* what;
        Comparison comparison;
        std::vector<std::string> expected;
    };
    using F = ComparisonForm;
    const Case cases[] = {
        {"text =", {F::equality, Column::subject, {text("x")}}, {"subject=x .."}},
        {"empty text =", {F::equality, Column::from, {text("")}}, {".."}},
        {"UID =", {F::equality, Column::uid, {number(7)}}, {"#7 .."}},
        {"UID = a negative number", {F::equality, Column::uid, {number(-1)}}, {}},
        {"UID = beyond 32 bits", {F::equality, Column::uid, {number(2147483648)}}, {}},
        {"date =", {F::equality, Column::messagedate, {date(2015, 1, 1)}},
         {"1420070400..1420070400"}},
        {"a date before 1970", {F::equality, Column::messagedate, {date(1960, 1, 1)}},
         {"-315619200..-315619200"}},
        {"a value that is no constant", {F::equality, Column::subject, {absent}}, {}},
        {"a value of another kind", {F::equality, Column::subject, {number(3)}}, {}},
        {"not a column", {F::equality, Column::none, {text("x")}}, {}},
        {"text IN", {F::in_list, Column::to, {text("a"), text("b")}}, {"to=a ..", "to=b .."}},
        {"IN with a value that is no constant", {F::in_list, Column::to, {text("a"), absent}}, {}},
        {"date IN", {F::in_list, Column::messagedate, {date(1970, 1, 2), date(1970, 1, 3)}},
         {"86400..86400", "172800..172800"}},
        {"UID IN", {F::in_list, Column::uid, {number(1), number(2)}}, {}},
        {"date >", {F::lower_bound, Column::messagedate, {date(2015, 1, 1)}}, {"1420070400.."}},
        {"date <", {F::upper_bound, Column::messagedate, {date(2015, 1, 1)}}, {"..1420070400"}},
        {"text >", {F::lower_bound, Column::subject, {text("a")}}, {}},
        {"UID >", {F::lower_bound, Column::uid, {number(5)}}, {}},
        {"UID <", {F::upper_bound, Column::uid, {number(5)}}, {}},
        {"BETWEEN dates", {F::between, Column::messagedate, {date(1970, 1, 2), date(2015, 1, 1)}},
         {"86400..1420070400"}},
        {"BETWEEN the later date first", {F::between, Column::messagedate,
         {date(2015, 1, 1), date(1970, 1, 2)}}, {"1420070400..86400"}},
        {"BETWEEN from a date before 1970", {F::between, Column::messagedate,
         {date(1960, 1, 1), date(2015, 1, 1)}}, {"-315619200..1420070400"}},
        {"BETWEEN up to a date past 32 bits", {F::between, Column::messagedate,
         {date(2015, 1, 1), date(3500, 1, 1)}}, {"1420070400..48282134400"}},
        {"BETWEEN with a bound that is no constant", {F::between, Column::messagedate,
         {date(2015, 1, 1), absent}}, {}},
        {"BETWEEN texts", {F::between, Column::body, {text("a"), text("b")}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe(criteria_from_comparison(c.comparison)), c.expected);
    }
}

} // namespace
