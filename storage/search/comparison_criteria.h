#ifndef VANDREL_STORAGE_SEARCH_COMPARISON_CRITERIA_H
#define VANDREL_STORAGE_SEARCH_COMPARISON_CRITERIA_H

#include "storage/search/local_time.h"
#include "storage/search/search_criteria.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The columns of the mailbox table that a comparison can restrict.
enum class Column
{
    none,
    from,
    to,
    cc,
    subject,
    body,
    messagedate,
    uid
};

// The column that the row fills at zero-based `position` (UID, from, to, cc, subject, body,
// messagedate); none beyond them.
Column column_at(unsigned position);

// How the host must read a value compared with the column.
enum class ValueKind
{
    text,
    number,
    date
};
ValueKind value_kind(Column column);

// A value read as its column's kind asks: the UTF-8 bytes of a text, an integer, a calendar time.
using ComparisonValue = std::variant<std::string, int64_t, CalendarTime>;

// How the host compares the column with a value: the type its comparator works in.
enum class ComparisonType
{
    text,          // as strings, under the comparison's collation
    temporal,      // as dates and times
    exact_integer, // as integers
    other,         // as doubles, decimals, times of day, rows ...
};

// What the collation of a text comparison holds equal, as far as a search key depends on it.
struct TextCollation
{
    bool code_points = false; // equal texts have the same characters (a binary collation)
    bool lossless = true;     // the column holds every character; else '?' may stand for one
};

// One value of a comparison: absent when it cannot restrict the search (it is not a constant,
// it is a column of the scanned table, or it cannot be read).
struct ComparedValue
{
    ComparisonType type = ComparisonType::other;
    std::optional<ComparisonValue> value;
};

enum class ComparisonForm
{
    equality,    // column = value
    in_list,     // column IN (value, ...)
    lower_bound, // column > value, column >= value
    upper_bound, // column < value, column <= value
    between,     // column BETWEEN value AND value
};

// A comparison of a column of the scanned table with values, as the condition walk reads it from
// the host.
struct Comparison
{
    ComparisonForm form;
    Column column;
    std::vector<ComparedValue> values;
    TextCollation collation = {}; // of a text comparison
};

// The text that a mail server's search finds in every value that `collation` holds equal to
// `text`: the text without blanks at its ends (a padding collation ignores trailing ones, and
// servers differ in what they keep of a header's edge blanks). None where the collation holds
// equal texts that a search may not find (other letters or ignored characters; letter case does
// not matter to the servers' searches).
std::optional<std::string> search_text(const std::string& text, const TextCollation& collation);

// The criteria the comparison stands for. Empty (no restriction) for a column the form does not
// accept, and when a value is absent, of another kind, or compared otherwise than the column's
// key needs (a text column as strings, messagedate as dates, UID as integers), or a text gives
// no search text. A date that cannot be converted gives no bound; a UID outside 0..2^31-1 and
// an IN on UID give no criteria.
CriteriaList criteria_from_comparison(const Comparison& comparison);

#endif
