#include "storage/search/criteria_folds.h"

#include "storage/search/date_intervals.h"

#include <algorithm>
#include <optional>

namespace {

using IntervalOperation = bool (*)(int64_t, int64_t, int64_t, int64_t, int64_t&, int64_t&);

bool texts_conflict(const SearchCriteria& left, const SearchCriteria& right)
{
    for (auto field : kTextFields)
    {
        const std::string& a = left.*field.member;
        const std::string& b = right.*field.member;
        if (!a.empty() && !b.empty() && a != b)
            return true;
    }
    return false;
}

// The record without position and with the combined interval; none when the intervals do not
// meet. Its texts are still to be filled.
std::optional<SearchCriteria> combined_interval(const SearchCriteria& left,
                                                const SearchCriteria& right,
                                                IntervalOperation operation)
{
    SearchCriteria combined;
    if (!operation(left.since, left.before, right.since, right.before, combined.since,
                   combined.before))
        return std::nullopt;
    return combined;
}

// The record that selects every message that both records select. Two texts of one field that
// differ need not exclude each other (the comparison's collation may hold them equal, and either
// is only a part of the field), so the record keeps the left one: it selects more, never less.
std::optional<SearchCriteria> intersection(const SearchCriteria& left, const SearchCriteria& right)
{
    auto combined = combined_interval(left, right, intersect_intervals);
    if (combined)
        for (auto field : kTextFields)
        {
            const std::string& a = left.*field.member;
            (*combined).*field.member = a.empty() ? right.*field.member : a;
        }
    return combined;
}

// The record that selects every message that either record selects, holding only their common
// texts; none when their texts conflict, since the union would then lose both texts.
std::optional<SearchCriteria> union_of(const SearchCriteria& left, const SearchCriteria& right)
{
    if (texts_conflict(left, right))
        return std::nullopt;
    auto combined = combined_interval(left, right, unite_intervals);
    if (combined)
        for (auto field : kTextFields)
            if (left.*field.member == right.*field.member)
                (*combined).*field.member = left.*field.member;
    return combined;
}

bool same_record(const SearchCriteria& left, const SearchCriteria& right)
{
    for (auto field : kTextFields)
        if (left.*field.member != right.*field.member)
            return false;
    return left.index == right.index && left.since == right.since && left.before == right.before;
}

// Merges the first mergeable pair into `output`; false when no pair merges.
bool merge_first_pair(CriteriaList& left, CriteriaList& right, CriteriaList& output)
{
    for (auto l = left.begin(); l != left.end(); ++l)
        for (auto r = right.begin(); r != right.end(); ++r)
            if (auto merged = union_of(*l, *r))
            {
                output.push_back(std::move(*merged));
                left.erase(l);
                right.erase(r);
                return true;
            }
    return false;
}

} // namespace

CriteriaList and_criteria(CriteriaList left, CriteriaList right)
{
    CriteriaList output;
    for (const auto& l : left)
        for (const auto& r : right)
        {
            auto combined = intersection(l, r);
            // Texts that differ give the same record more than once; one search is enough.
            if (combined && std::none_of(output.begin(), output.end(), [&](const auto& kept) {
                    return same_record(kept, *combined);
                }))
                output.push_back(std::move(*combined));
        }
    return output;
}

CriteriaList or_criteria(CriteriaList left, CriteriaList right)
{
    CriteriaList output;
    while (merge_first_pair(left, right, output))
    {
    }
    output.insert(output.end(), left.begin(), left.end());
    output.insert(output.end(), right.begin(), right.end());
    return output;
}
