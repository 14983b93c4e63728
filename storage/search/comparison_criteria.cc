#include "storage/search/comparison_criteria.h"

#include <iterator>
#include <limits>
#include <string_view>

namespace {

struct NamedColumn
{
    const char* name;
    Column column;
};

// In the order in which the row fills them.
const NamedColumn kColumns[] = {
    {"UID", Column::uid},
    {"from", Column::from},
    {"to", Column::to},
    {"cc", Column::cc},
    {"subject", Column::subject},
    {"body", Column::body},
    {"messagedate", Column::messagedate},
};

// The text field that a text column fills; null for the other columns.
std::string SearchCriteria::*text_member(Column column)
{
    for (const auto& named : kColumns)
        if (named.column == column)
            for (const auto& field : kTextFields)
                if (std::string_view(field.column) == named.name)
                    return field.member;
    return nullptr;
}

// Blanks that may stand at the ends of a header without a mail server keeping them.
constexpr const char* kBlanks = " \t";

// The comparison type that a key on the column stands for.
ComparisonType key_type(Column column)
{
    switch (value_kind(column))
    {
    case ValueKind::number:
        return ComparisonType::exact_integer;
    case ValueKind::date:
        return ComparisonType::temporal;
    case ValueKind::text:
        break;
    }
    return ComparisonType::text;
}

std::optional<int64_t> moment_of(const ComparisonValue& value)
{
    if (const auto* time = std::get_if<CalendarTime>(&value))
        return calendar_moment(*time);
    return std::nullopt;
}

// The record of one value, none when the value does not suit the column.
std::optional<SearchCriteria> record_for_value(Column column, const ComparisonValue& value,
                                               const TextCollation& collation)
{
    SearchCriteria record;
    if (const auto member = text_member(column))
    {
        const auto* text = std::get_if<std::string>(&value);
        if (text == nullptr)
            return std::nullopt;
        auto key = search_text(*text, collation);
        if (!key)
            return std::nullopt;
        record.*member = std::move(*key);
        return record;
    }
    if (column != Column::messagedate || !std::holds_alternative<CalendarTime>(value))
        return std::nullopt;
    if (const auto moment = moment_of(value))
        record.since = record.before = *moment;
    return record;
}

// Whether every value is there and compared as the column's key needs.
bool all_usable(const Comparison& comparison)
{
    for (const auto& value : comparison.values)
        if (!value.value || value.type != key_type(comparison.column))
            return false;
    return true;
}

// One record per value, in order; empty when one of them does not suit the column.
CriteriaList records_for_values(const Comparison& comparison)
{
    CriteriaList records;
    for (const auto& value : comparison.values)
    {
        auto record = record_for_value(comparison.column, *value.value, comparison.collation);
        if (!record)
            return {};
        records.push_back(std::move(*record));
    }
    return records;
}

CriteriaList criteria_from_equality(const Comparison& comparison)
{
    if (comparison.values.size() != 1)
        return {};
    if (comparison.column != Column::uid)
        return records_for_values(comparison);
    const auto* number = std::get_if<int64_t>(&*comparison.values[0].value);
    if (number == nullptr || *number < 0 || *number > std::numeric_limits<int32_t>::max())
        return {};
    SearchCriteria record;
    record.index = static_cast<int32_t>(*number);
    return {record};
}

CriteriaList criteria_from_in_list(const Comparison& comparison)
{
    if (comparison.column == Column::uid)
        return {};
    return records_for_values(comparison);
}

// A record bounded by the dates of the values that `bounds` names (since, before; null = none).
CriteriaList date_range(const Comparison& comparison, const ComparedValue* since,
                        const ComparedValue* before)
{
    if (comparison.column != Column::messagedate)
        return {};
    for (const auto* value : {since, before})
        if (value != nullptr && !std::holds_alternative<CalendarTime>(*value->value))
            return {};
    SearchCriteria record;
    if (since != nullptr)
        record.since = moment_of(*since->value).value_or(kNoLowerBound);
    if (before != nullptr)
        record.before = moment_of(*before->value).value_or(kNoUpperBound);
    return {record};
}

CriteriaList criteria_from_lower_bound(const Comparison& comparison)
{
    if (comparison.values.size() != 1)
        return {};
    // Both > and >= arrive here, and the record does not keep the difference.
    return date_range(comparison, &comparison.values[0], nullptr);
}

CriteriaList criteria_from_upper_bound(const Comparison& comparison)
{
    if (comparison.values.size() != 1)
        return {};
    return date_range(comparison, nullptr, &comparison.values[0]);
}

CriteriaList criteria_from_between(const Comparison& comparison)
{
    if (comparison.values.size() != 2)
        return {};
    // BETWEEN gives its low value first, so values[0] becomes since and values[1] before.
    return date_range(comparison, &comparison.values[0], &comparison.values[1]);
}

} // namespace

Column column_at(unsigned position)
{
    if (position >= std::size(kColumns))
        return Column::none;
    return kColumns[position].column;
}

ValueKind value_kind(Column column)
{
    switch (column)
    {
    case Column::uid:
        return ValueKind::number;
    case Column::messagedate:
        return ValueKind::date;
    // Column::none also lands here and counts as text; criteria_from_comparison turns that column
    // away before looking at its values.
    default:
        return ValueKind::text;
    }
}

std::optional<std::string> search_text(const std::string& text, const TextCollation& collation)
{
    if (!collation.code_points)
        return std::nullopt;
    if (!collation.lossless && text.find('?') != std::string::npos)
        return std::nullopt;
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

CriteriaList criteria_from_comparison(const Comparison& comparison)
{
    if (comparison.column == Column::none || comparison.values.empty() || !all_usable(comparison))
        return {};
    switch (comparison.form)
    {
    case ComparisonForm::equality:
        return criteria_from_equality(comparison);
    case ComparisonForm::in_list:
        return criteria_from_in_list(comparison);
    case ComparisonForm::lower_bound:
        return criteria_from_lower_bound(comparison);
    case ComparisonForm::upper_bound:
        return criteria_from_upper_bound(comparison);
    case ComparisonForm::between:
        return criteria_from_between(comparison);
    }
    return {};
}
