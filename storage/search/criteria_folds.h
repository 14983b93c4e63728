#ifndef VANDREL_STORAGE_SEARCH_CRITERIA_FOLDS_H
#define VANDREL_STORAGE_SEARCH_CRITERIA_FOLDS_H

#include "storage/search/search_criteria.h"

// Both folds may select more messages than the condition, never fewer. The records they make
// carry no position; a missing bound takes part as wider than any date.

// The AND of two lists: every pair (left-major) whose date intervals meet, with the texts of both
// (the left one where both set a field) and the intersection of the intervals, each record once.
// Empty if either list is empty.
CriteriaList and_criteria(CriteriaList left, CriteriaList right);

// The OR of two lists: the first pair without conflicting texts and with meeting intervals is
// replaced by one record holding only their common texts and the union of the intervals, again
// until none merges; then what is left of `left`, then of `right`, unchanged.
CriteriaList or_criteria(CriteriaList left, CriteriaList right);

#endif
