#include "comparison_criteria.h"

#include <strings.h>

#include <limits>

namespace {

struct NamedColumn
{
    const char* name;
    Column column;
};

const NamedColumn kColumns[] = {
    {"from", Column::from},       {"to", Column::to},     {"cc", Column::cc},
    {"subject", Column::subject}, {"body", Column::body}, {"messagedate", Column::messagedate},
    {"UID", Column::uid},
};

// The text field that a text column fills; null for the other columns.
std::string SearchCriteria::* text_member(Column column)
{
    for (const auto& field : kTextFields)
        if (column_named(field.column) == column)
            return field.member;
    return nullptr;
}

std::optional<int64_t> moment_of(const ComparisonValue& value)
{
    if (const auto* time = std::get_if<CalendarTime>(&value))
        return calendar_moment(*time);
    return std::nullopt;
}

// The record of one value, none when the value does not suit the column.
std::optional<SearchCriteria> record_for_value(Column column, const ComparisonValue& value)
{
    SearchCriteria record;
    if (const auto member = text_member(column))
    {
        const auto* text = std::get_if<std::string>(&value);
        if (text == nullptr)
            return std::nullopt;
        record.*member = *text;
        return record;
    }
    if (column != Column::messagedate || !std::holds_alternative<CalendarTime>(value))
        return std::nullopt;
    if (const auto moment = moment_of(value))
        record.since = record.before = *moment;
    return record;
}

bool all_present(const Comparison& comparison)
{
    for (const auto& value : comparison.values)
        if (!value)
            return false;
    return true;
}

// One record per value, in order; empty when one of them does not suit the column.
CriteriaList records_for_values(const Comparison& comparison)
{
    CriteriaList records;
    for (const auto& value : comparison.values)
    {
        auto record = record_for_value(comparison.column, *value);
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
    const auto* number = std::get_if<int64_t>(&*comparison.values[0]);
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
CriteriaList date_range(const Comparison& comparison, const std::optional<ComparisonValue>* since,
                        const std::optional<ComparisonValue>* before)
{
    if (comparison.column != Column::messagedate)
        return {};
    for (const auto* value : {since, before})
        if (value != nullptr && !std::holds_alternative<CalendarTime>(**value))
            return {};
    SearchCriteria record;
    if (since != nullptr)
        record.since = moment_of(**since).value_or(kNoLowerBound);
    if (before != nullptr)
        record.before = moment_of(**before).value_or(kNoUpperBound);
    return {record};
}

CriteriaList criteria_from_lower_bound(const Comparison& comparison)
{
    if (comparison.values.size() != 1)
        return {};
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
    return date_range(comparison, &comparison.values[0], &comparison.values[1]);
}

} // namespace

Column column_named(std::string_view name)
{
    for (const auto& named : kColumns)
        if (name.size() == std::char_traits<char>::length(named.name) &&
            strncasecmp(name.data(), named.name, name.size()) == 0)
            return named.column;
    return Column::none;
}

ValueKind value_kind(Column column)
{
    switch (column)
    {
    case Column::uid:
        return ValueKind::number;
    case Column::messagedate:
        return ValueKind::date;
    default:
        return ValueKind::text;
    }
}

CriteriaList criteria_from_comparison(const Comparison& comparison)
{
    if (comparison.column == Column::none || comparison.values.empty() || !all_present(comparison))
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
