#ifndef VANDREL_STORAGE_SEARCH_COMPARISON_CRITERIA_H
#define VANDREL_STORAGE_SEARCH_COMPARISON_CRITERIA_H

#include "local_time.h"
#include "search_criteria.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The columns of the mailbox table that a comparison can restrict.
enum class Column { none, from, to, cc, subject, body, messagedate, uid };

// The column called `name`, compared without regard to case; none for any other name.
Column column_named(std::string_view name);

// How the host must read a value compared with the column.
enum class ValueKind { text, number, date };
ValueKind value_kind(Column column);

// A value read as its column's kind asks: the bytes of a text, an integer, a calendar time.
using ComparisonValue = std::variant<std::string, int64_t, CalendarTime>;

enum class ComparisonForm
{
    equality,     // column = value
    in_list,      // column IN (value, ...)
    lower_bound,  // column > value, column >= value
    upper_bound,  // column < value, column <= value
    between,      // column BETWEEN value AND value
};

// A comparison of a column of the scanned table with values, as the condition walk reads it from
// the host. A value is absent when it cannot restrict the search: it is not a constant, it is a
// column of the scanned table, or it cannot be read.
struct Comparison
{
    ComparisonForm form;
    Column column;
    std::vector<std::optional<ComparisonValue>> values;
};

// The criteria the comparison stands for. Empty (no restriction) for a column the form does not
// accept, and when a value is absent or of another kind. A date that cannot be converted gives no
// bound; a UID outside 0..2^31-1 and an IN on UID give no criteria.
CriteriaList criteria_from_comparison(const Comparison& comparison);

#endif
