#include "storage/host_comparison.h"

namespace {

// BETWEEN keeps its comparator's handler to itself; a member pointer taken in a derived class
// reads it without changing the item.
struct BetweenComparator : Item_func_between
{
    static const Type_handler* of(const Item_func_between* between)
    {
        return (between->*&BetweenComparator::m_comparator).type_handler();
    }
};

} // namespace

ComparisonType comparison_type(const Type_handler* handler)
{
    switch (handler->cmp_type())
    {
    case STRING_RESULT:
        return ComparisonType::text;
    case INT_RESULT:
        return ComparisonType::exact_integer;
    case TIME_RESULT:
        // Times of day compare clock readings, not moments.
        if (handler->mysql_timestamp_type() == MYSQL_TIMESTAMP_TIME)
            return ComparisonType::other;
        return ComparisonType::temporal;
    default:
        return ComparisonType::other;
    }
}

ComparisonType between_type(const Item_func_between* between)
{
    return comparison_type(BetweenComparator::of(between));
}

TextCollation text_collation(CHARSET_INFO* comparison, const Field* field)
{
    TextCollation collation;
    collation.code_points = comparison != nullptr && (comparison->state & MY_CS_BINSORT) != 0;
    // A character that the column's character set cannot hold is stored as '?'.
    collation.lossless = (field->charset()->state & MY_CS_UNICODE_SUPPLEMENT) != 0;
    return collation;
}
