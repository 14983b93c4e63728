/*
 * Builds random SQL conditions as text, from the top down: Next chooses a connective or a leaf,
 * Comparison writes the leaf from a column and an operator, and Value and ValueList supply
 * literals that suit the column. Every random choice goes through Draw, which advances the
 * generator's single state. Changing the size of a pool or the number of draws can therefore
 * change the conditions that a given seed produces.
 */
#include "tests/sql/differential/condition_generator.h"

#include <iterator>

namespace vandrel::test {
namespace {

// FROM and TO are reserved words, hence the backticks. Comparison derives its column numbering
// from the size of this array.
const char* const kTextColumns[] = {"`from`", "`to`", "cc", "subject", "body"};

// Values as SQL literals: the fixture's texts and their near relatives.
const char* const kTexts[] = {
    "'hello'",
    "'HELLO'",
    "'Hello'",
    "'hello '",
    "'hello body'",
    "'News'",
    "'news'",
    "'Straße'",
    "'Strasse'",
    "'Strase'",
    "'STRASSE'",
    "'Straße body'",
    "'Café crème'",
    "'Cafe creme'",
    "'cafe'",
    "'Cafe'",
    "'café body'",
    "'lines'",
    "'trail'",
    "'trail '",
    "'trail  '",
    "' lead'",
    "'lead'",
    "'x'",
    "'X'",
    "'0'",
    "'10'",
    "'1e1'",
    "'007'",
    "'7'",
    "''",
    "' '",
    "'future'",
    "'no date'",
    "'team'",
    "'plain part'",
    "'plain part\\r\\n'",
    "'anna@example.org'",
    "'ANNA@example.org'",
    "'bob@example.com'",
    "'BOB@EXAMPLE.COM'",
    "'rene@example.fr'",
    "'ivan@example.ru'",
    "'ivan@example.ru,bob@example.com'",
    "'one@example.org,two@example.org'",
    "'one@example.org'",
    "'user@localhost'",
    "'hello body\\r\\n'",
    "'x\\r\\n'",
    "'0\\r\\n'",
};
// Unquoted on purpose of the comparison: against a number the server compares a text column
// numerically, so the texts '10' and '1e1' both equal 10 although they differ as texts.
const char* const kNumbers[] = {"0", "10", "1e1", "7", "-1", "0.0", "10.0"};
// The underscore stands for exactly one character and blanks count in LIKE, so 'trail _' matches
// 'trail' with two blanks after it but not with one.
const char* const kLikePatterns[] = {
    "'%ell%'", "'hel%'",   "'HEL%'",    "'Stra%'", "'%ß%'", "'%ss%'", "'Caf_'",          "'Caf%'",
    "'%e'",    "'trail%'", "'trail _'", "'_'",     "'%'",   "'1%'",   "'%@example.org'", "'%,%'",
};
// The nopad collations count trailing blanks: 'trail' and 'trail ' are equal under
// utf8mb4_general_ci and differ under utf8mb4_general_nopad_ci.
const char* const kCollations[] = {
    "utf8mb4_bin",       "utf8mb4_general_ci",       "utf8mb4_unicode_ci",
    "utf8mb4_nopad_bin", "utf8mb4_general_nopad_ci", "utf8mb4_unicode_520_ci",
};
const char* const kDates[] = {
    "'2015-01-10'",          "'2015-01-10 00:10:00'", "'2015-01-10 00:30:00'",
    "'2015-01-09 23:59:59'", "'2015-01-11 23:50:00'", "'2015-01-12'",
    "'2015-07-01 00:05:00'", "'2015-06-30'",          "'2015-03-29 01:30:00'",
    "'2015-10-25 01:30:00'", "'2014-12-20'",          "'2014-12-20 12:00:00'",
    "'2015-00-15'",          "'2015-00-00'",          "'2015-01-00'",
    "'2014-12-31 23:59:59'", "'2015-01-01'",          "'2040-06-01'",
    "'2040-07-01 12:00:00'", "'2106-02-07'",          "'2110-01-01 12:00:00'",
    "'2120-12-31'",          "'2150-01-01'",          "'2149-12-31 23:00:00'",
    "'1970-01-01'",          "'1970-01-01 00:00:00'", "'2038-01-19 03:14:07'",
    "'9999-12-31'",          "'1000-01-01'",          "20150110",
    "'2015-02-02 10:00:00'", "'2015-03-01'",
};
// 3.5 equals no whole position but still divides them for < and >.
const char* const kPositions[] = {"0",  "1",  "3",     "7",     "9",   "10",  "24",
                                  "25", "99", "'1e1'", "'3.0'", "3.5", "'3'", "-1"};

} // namespace

// Returns a number from 0 to bound - 1 and moves the state on. The bound must not be 0, since it
// is the divisor.
uint64_t ConditionGenerator::Draw(uint64_t bound)
{
    // splitmix64: fixed across compilers and standard libraries, unlike <random>'s
    // distributions.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) % bound;
}

std::string ConditionGenerator::Value(const std::string& column)
{
    if (column == "UID")
        return Pick(kPositions);
    // One messagedate value in eight is an ordinary text, so that dates also meet values that are
    // mostly no dates.
    if (column == "messagedate")
        return Draw(8) == 0 ? std::string(Pick(kTexts)) : Pick(kDates);
    // Of ten draws, one gives a bare number, one a text with a COLLATE clause and eight a plain
    // text.
    switch (Draw(10))
    {
    case 0:
        return Pick(kNumbers);
    case 1:
        return std::string(Pick(kTexts)) + " COLLATE " + Pick(kCollations);
    default:
        return Pick(kTexts);
    }
}

std::string ConditionGenerator::ValueList(const std::string& column)
{
    std::string list = "(" + Value(column);
    // n starts at 1 to 3, so the list holds 2 to 4 values; they are drawn independently and may
    // repeat.
    for (uint64_t n = 1 + Draw(3); n > 0; --n)
        list += ", " + Value(column);
    return list + ")";
}

std::string ConditionGenerator::Comparison()
{
    // Draws 0 to 7: 0 to 4 are the text columns, 5 is UID, and 6 and 7 are both messagedate, which
    // therefore comes up twice as often as any other column.
    const uint64_t which = Draw(std::size(kTextColumns) + 3);
    const std::string column = which < std::size(kTextColumns)    ? kTextColumns[which]
                               : which == std::size(kTextColumns) ? "UID"
                                                                  : "messagedate";
    // The repeated entries are weights: equality takes three of the eight places.
    static const char* const operators[] = {"=", "=", "=", "<", "<=", ">", ">=", "<>"};
    switch (Draw(10))
    {
    case 0:
        return column + " IN " + ValueList(column);
    case 1:
        return column + " NOT IN " + ValueList(column);
    case 2:
        // The two bounds are not put in order; a lower bound above the upper one gives an empty
        // range.
        return column + " BETWEEN " + Value(column) + " AND " + Value(column);
    case 3:
        return column == "UID" || column == "messagedate" ? column + " IS NULL"
                                                          : column + " LIKE " + Pick(kLikePatterns);
    case 4:
        return column + (Draw(2) == 0 ? " IS NULL" : " IS NOT NULL");
    default:
        return column + " " + Pick(operators) + " " + Value(column);
    }
}

std::string ConditionGenerator::Next(int depth)
{
    // At depth 0 nothing is drawn and the shape is a comparison, which ends the recursion. The
    // default depth of 3 thus allows at most 2 * 2 * 2 = 8 comparisons in one condition.
    const uint64_t shape = depth > 0 ? Draw(6) : 0;
    switch (shape)
    {
    case 1:
    case 2:
        return "(" + Next(depth - 1) + " AND " + Next(depth - 1) + ")";
    case 3:
    case 4:
        return "(" + Next(depth - 1) + " OR " + Next(depth - 1) + ")";
    case 5:
        return "NOT (" + Next(depth - 1) + ")";
    default:
        return Comparison();
    }
}

} // namespace vandrel::test
