// What one comparison on a column of the mailbox table gives the search.
#include "tests/storage/search/criteria_text.h"
#include "tests/storage/search/local_zone.h"

#include "storage/search/comparison_criteria.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnAt, IsTheColumnThatTheRowFillsAtThatPosition)
{
    const Column expected[] = {Column::uid,     Column::from, Column::to,          Column::cc,
                               Column::subject, Column::body, Column::messagedate, Column::none};
    for (unsigned position = 0; position < std::size(expected); ++position)
        EXPECT_EQ(column_at(position), expected[position]) << position;
    EXPECT_EQ(column_at(1000), Column::none);
}

using Value = ComparedValue;
using T = ComparisonType;

// Values compared as their columns' keys need.
Value text(const char* value)
{
    return {T::text, ComparisonValue{std::string(value)}};
}
Value number(int64_t value)
{
    return {T::exact_integer, ComparisonValue{value}};
}
Value date(int year, int month, int day)
{
    return {T::temporal, ComparisonValue{CalendarTime{year, month, day, 0, 0, 0}}};
}
// The same value as the host compares it in another type.
Value compared_as(T type, Value value)
{
    value.type = type;
    return value;
}
const Value absent{T::text, std::nullopt};

// A binary collation of a character set that holds every character.
constexpr TextCollation kBinary{true, true};

using F = ComparisonForm;

struct ComparisonCase
{
    const char* what;
    Comparison comparison;
    std::vector<std::string> expected; // the records, as describe() writes them
};

template <size_t N>
void CheckCases(const ComparisonCase (&cases)[N])
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe(criteria_from_comparison(c.comparison)), c.expected);
    }
}

TEST(CriteriaFromComparison, EachFormGivesItsRecordsOrNothing)
{
    const LocalZone zone("UTC");
    const ComparisonCase cases[] = {
        {"text =", {F::equality, Column::subject, {text("x")}, kBinary}, {"subject=x .."}},
        {"empty text =", {F::equality, Column::from, {text("")}, kBinary}, {".."}},
        {"UID =", {F::equality, Column::uid, {number(7)}}, {"#7 .."}},
        {"UID = a negative number", {F::equality, Column::uid, {number(-1)}}, {}},
        {"UID = beyond 32 bits", {F::equality, Column::uid, {number(2147483648)}}, {}},
        {"date =",
         {F::equality, Column::messagedate, {date(2015, 1, 1)}},
         {"1420070400..1420070400"}},
        {"a date before 1970",
         {F::equality, Column::messagedate, {date(1960, 1, 1)}},
         {"-315619200..-315619200"}},
        {"a value that is no constant", {F::equality, Column::subject, {absent}, kBinary}, {}},
        {"a value of another kind", {F::equality, Column::subject, {number(3)}, kBinary}, {}},
        {"not a column", {F::equality, Column::none, {text("x")}}, {}},
        {"text IN",
         {F::in_list, Column::to, {text("a"), text("b")}, kBinary},
         {"to=a ..", "to=b .."}},
        {"IN with a value that is no constant",
         {F::in_list, Column::to, {text("a"), absent}, kBinary},
         {}},
        {"date IN",
         {F::in_list, Column::messagedate, {date(1970, 1, 2), date(1970, 1, 3)}},
         {"86400..86400", "172800..172800"}},
        {"UID IN", {F::in_list, Column::uid, {number(1), number(2)}}, {}},
        {"date >", {F::lower_bound, Column::messagedate, {date(2015, 1, 1)}}, {"1420070400.."}},
        {"date <", {F::upper_bound, Column::messagedate, {date(2015, 1, 1)}}, {"..1420070400"}},
        {"text >", {F::lower_bound, Column::subject, {text("a")}}, {}},
        {"UID >", {F::lower_bound, Column::uid, {number(5)}}, {}},
        {"UID <", {F::upper_bound, Column::uid, {number(5)}}, {}},
        {"BETWEEN dates",
         {F::between, Column::messagedate, {date(1970, 1, 2), date(2015, 1, 1)}},
         {"86400..1420070400"}},
        {"BETWEEN the later date first",
         {F::between, Column::messagedate, {date(2015, 1, 1), date(1970, 1, 2)}},
         {"1420070400..86400"}},
        {"BETWEEN from a date before 1970",
         {F::between, Column::messagedate, {date(1960, 1, 1), date(2015, 1, 1)}},
         {"-315619200..1420070400"}},
        {"BETWEEN up to a date past 32 bits",
         {F::between, Column::messagedate, {date(2015, 1, 1), date(3500, 1, 1)}},
         {"1420070400..48282134400"}},
        {"BETWEEN with a bound that is no constant",
         {F::between, Column::messagedate, {date(2015, 1, 1), absent}},
         {}},
        {"BETWEEN texts", {F::between, Column::body, {text("a"), text("b")}}, {}},
    };
    CheckCases(cases);
}

// A key stands only for a comparison made in its own type: subject = 0 compares numbers (true for
// every subject that does not start with a digit), UID = '1e1' doubles, a date with a number
// as numbers.
TEST(CriteriaFromComparison, AComparisonInAnotherTypeThanTheKeysGivesNoCriteria)
{
    const LocalZone zone("UTC");
    const ComparisonCase cases[] = {
        {"text compared as text",
         {F::equality, Column::subject, {text("0")}, kBinary},
         {"subject=0 .."}},
        {"text compared as a number",
         {F::equality, Column::subject, {compared_as(T::other, text("0"))}, kBinary},
         {}},
        {"text compared as an integer",
         {F::equality, Column::subject, {compared_as(T::exact_integer, text("0"))}, kBinary},
         {}},
        {"text compared as a date",
         {F::equality, Column::subject, {compared_as(T::temporal, text("2015-01-01"))}, kBinary},
         {}},
        {"IN with one value compared as a number",
         {F::in_list, Column::subject, {text("x"), compared_as(T::other, text("0"))}, kBinary},
         {}},
        {"UID compared as an integer", {F::equality, Column::uid, {number(10)}}, {"#10 .."}},
        {"UID compared as doubles",
         {F::equality, Column::uid, {compared_as(T::other, number(1))}},
         {}},
        {"UID compared as text", {F::equality, Column::uid, {compared_as(T::text, number(1))}}, {}},
        {"date compared as a date",
         {F::lower_bound, Column::messagedate, {date(2015, 1, 1)}},
         {"1420070400.."}},
        {"date compared as a number",
         {F::lower_bound, Column::messagedate, {compared_as(T::other, date(2015, 1, 1))}},
         {}},
        {"date compared as text",
         {F::equality, Column::messagedate, {compared_as(T::text, date(2015, 1, 1))}},
         {}},
        {"BETWEEN with a bound compared as text",
         {F::between,
          Column::messagedate,
          {date(2015, 1, 1), compared_as(T::text, date(2016, 1, 1))}},
         {}},
    };
    CheckCases(cases);
}

// The key must be found in every value that the collation holds equal to the text; the mail
// servers' searches ignore letter case, nothing more (Dovecot keeps accents and ß).
TEST(SearchText, OnlyABinaryCollationKeepsTheTextAndBlanksAtTheEndsGo)
{
    constexpr TextCollation kFolding{false, true}; // general_ci: e = é, s = ß; unicode_ci: ss = ß
    constexpr TextCollation kLossyBinary{true, false}; // a character set without every character
    struct Case
    {
        const char* text;
        TextCollation collation;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Strasse", kBinary, "Strasse"},
        {"Strasse", kFolding, std::nullopt},
        {"0", kFolding, std::nullopt},
        {"x ", kBinary, "x"},
        {"  x \t ", kBinary, "x"},
        {" a b ", kBinary, "a b"},
        {"   ", kBinary, ""},
        {"", kBinary, ""},
        {"a?b", kBinary, "a?b"},
        {"a?b", kLossyBinary, std::nullopt},
        {"ab", kLossyBinary, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search_text(c.text, c.collation), c.expected) << '"' << c.text << '"';
}

TEST(CriteriaFromComparison, ATextWithoutSearchTextGivesNoCriteria)
{
    constexpr TextCollation kFolding{false, true};
    const ComparisonCase cases[] = {
        {"= under a folding collation", {F::equality, Column::subject, {text("x")}, kFolding}, {}},
        {"IN under a folding collation",
         {F::in_list, Column::body, {text("a"), text("b")}, kFolding},
         {}},
        {"trailing blanks",
         {F::equality, Column::subject, {text("x  ")}, kBinary},
         {"subject=x .."}},
        {"IN with a text of blanks",
         {F::in_list, Column::cc, {text("a"), text(" ")}, kBinary},
         {"cc=a ..", ".."}},
    };
    CheckCases(cases);
}

} // namespace
