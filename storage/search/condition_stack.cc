#include "storage/search/condition_stack.h"

#include "storage/search/criteria_folds.h"

CriteriaList combine_lists(const std::vector<CriteriaList>& lists, Connective connective)
{
    CriteriaList combined;
    for (const auto& list : lists)
    {
        if (list.empty() && connective == Connective::any)
            return {};
        if (combined.empty())
            combined = list;
        else if (!list.empty())
            combined = connective == Connective::all ? and_criteria(combined, list)
                                                     : or_criteria(combined, list);
    }
    return combined;
}

void combine_arguments(ConditionStack& stack, const void* condition, Connective connective,
                       size_t argument_count, const std::function<bool(const void*)>& is_argument)
{
    std::vector<CriteriaList> lists;
    while (!stack.empty() && is_argument(stack.back().item))
    {
        lists.push_back(std::move(stack.back().alternatives));
        stack.pop_back();
    }
    CriteriaList combined = combine_lists(lists, connective);
    // With three arguments of which only two left nodes, 2 < 3 clears the list: the third may
    // match messages that the other two would exclude.
    if (connective == Connective::any && lists.size() < argument_count)
        combined.clear();
    stack.push_back({std::move(combined), condition});
}

CriteriaList criteria_of_stack(const ConditionStack& stack, const void* where)
{
    if (stack.size() != 1 || stack.front().item != where)
        return {};
    return stack.front().alternatives;
}
