#ifndef VANDREL_STORAGE_SEARCH_CONDITION_STACK_H
#define VANDREL_STORAGE_SEARCH_CONDITION_STACK_H

#include "storage/search/search_criteria.h"

#include <cstddef>
#include <functional>
#include <vector>

// One entry of the condition stack: the criteria that a condition item of the host stands for.
// An empty list restricts nothing.
struct ConditionNode
{
    CriteriaList alternatives;
    const void* item; // the host's condition item; the node compares it for identity only
};

// Filled by the condition walk, children before their parent; only the top is touched.
using ConditionStack = std::vector<ConditionNode>;

enum class Connective
{
    all,
    any
}; // AND, OR

// The lists of a condition's arguments combined, taken from the last argument to the first:
// under AND the non-empty lists folded (an empty list restricts nothing, so it takes no part);
// under OR the lists folded when every one restricts, else empty, since an argument without
// criteria may select any message.
CriteriaList combine_lists(const std::vector<CriteriaList>& lists, Connective connective);

// Replaces the nodes of the condition's direct arguments on top of the stack by one node for the
// condition. Popping stops at the first node that is no argument (`is_argument` false). Under OR,
// an argument that left no node makes the list empty too.
void combine_arguments(ConditionStack& stack, const void* condition, Connective connective,
                       size_t argument_count, const std::function<bool(const void*)>& is_argument);

// The criteria that the whole condition `where` stands for: the list of the only node when that
// node is `where`'s; otherwise nothing restricts the scan, and the list is empty.
CriteriaList criteria_of_stack(const ConditionStack& stack, const void* where);

#endif
