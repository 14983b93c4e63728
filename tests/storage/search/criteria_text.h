#ifndef VANDREL_TESTS_STORAGE_SEARCH_CRITERIA_TEXT_H
#define VANDREL_TESTS_STORAGE_SEARCH_CRITERIA_TEXT_H

#include "storage/search/search_criteria.h"

#include <string>
#include <vector>

// Records written as short texts so that tables of cases stay readable: the set texts as
// field=value (no blanks in values), the interval as since..before (D = 2147483647), and #n for
// a position, e.g. "#3 from=a subject=s 1400000000..D". A text without an interval has 0..D.
SearchCriteria record(const std::string& text);
std::vector<SearchCriteria> records(const std::vector<std::string>& texts);

// The same form back, every part present: "#3 from=a 0..D" (no #n for -1).
std::string describe(const SearchCriteria& criteria);
std::vector<std::string> describe(const std::vector<SearchCriteria>& list);

#endif
