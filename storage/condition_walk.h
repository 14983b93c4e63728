#ifndef VANDREL_STORAGE_CONDITION_WALK_H
#define VANDREL_STORAGE_CONDITION_WALK_H

#include "storage/server_headers.h"

#include "storage/search/condition_stack.h"
#include "storage/search/search_criteria.h"

// What the condition walk needs beside its stack: the statement, and the table instance whose
// scan it serves (only comparisons on this instance's columns restrict the search).
struct ConditionWalk
{
    THD* thd;
    const TABLE* table;
    ConditionStack stack;
};

// The criteria that the WHERE condition `where` gives a scan of `table`; an empty list (also
// for no condition) restricts nothing, and the scan then reads the whole folder.
CriteriaList criteria_of_condition(THD* thd, const TABLE* table, Item* where);

// The callback that Item::traverse_cond calls for every item, children first; `argument` is a
// ConditionWalk. Each recognised comparison pushes a node, each AND and OR combines the nodes of
// its arguments.
void collect_condition(const Item* item, void* argument);

// Whether `candidate` is itself one of the arguments of the AND/OR condition `condition`.
bool is_condition_argument(const Item* condition, const Item* candidate);

#endif
