#include "criteria_folds.h"

#include "date_intervals.h"

#include <optional>

namespace {

using IntervalOperation = bool (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t&, uint32_t&);

// How a combined record takes a text that only one of the two records sets.
enum class SingleText { keep, drop };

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

// The record without position that stands for both records (AND: intersect, keep) or for
// either of them (OR: unite, drop); none when their texts conflict or their intervals do not meet.
std::optional<SearchCriteria> combine(const SearchCriteria& left, const SearchCriteria& right,
                                      IntervalOperation operation, SingleText single_text)
{
    uint32_t low = 0;
    uint32_t high = 0;
    if (texts_conflict(left, right) ||
        !operation(static_cast<uint32_t>(left.since), static_cast<uint32_t>(left.before),
                   static_cast<uint32_t>(right.since), static_cast<uint32_t>(right.before), low,
                   high))
        return std::nullopt;
    SearchCriteria combined;
    combined.since = low;
    combined.before = high;
    for (auto field : kTextFields)
    {
        const std::string& a = left.*field.member;
        const std::string& b = right.*field.member;
        if (a == b || single_text == SingleText::keep)
            combined.*field.member = a.empty() ? b : a;
    }
    return combined;
}

// Merges the first mergeable pair into `output`; false when no pair merges.
bool merge_first_pair(CriteriaList& left, CriteriaList& right, CriteriaList& output)
{
    for (auto l = left.begin(); l != left.end(); ++l)
        for (auto r = right.begin(); r != right.end(); ++r)
            if (auto merged = combine(*l, *r, unite_intervals, SingleText::drop))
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
            if (auto combined = combine(l, r, intersect_intervals, SingleText::keep))
                output.push_back(std::move(*combined));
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
