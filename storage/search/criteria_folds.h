#ifndef VANDREL_STORAGE_SEARCH_CRITERIA_FOLDS_H
#define VANDREL_STORAGE_SEARCH_CRITERIA_FOLDS_H

#include "search_criteria.h"

// The folds see a date bound by its low 32 bits read as unsigned (so -1 takes part as
// 4294967295), and the records they make carry no position.

// The AND of two lists: every pair (left-major) whose texts agree and whose date intervals
// meet, with the texts of both and the intersection of the intervals. Empty if either is empty.
CriteriaList and_criteria(CriteriaList left, CriteriaList right);

// The OR of two lists: the first pair without conflicting texts and with meeting intervals is
// replaced by one record holding only their common texts and the union of the intervals, again
// until none merges; then what is left of `left`, then of `right`, unchanged.
CriteriaList or_criteria(CriteriaList left, CriteriaList right);

#endif
