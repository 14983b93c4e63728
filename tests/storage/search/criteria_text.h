#ifndef VANDREL_TESTS_STORAGE_SEARCH_CRITERIA_TEXT_H
#define VANDREL_TESTS_STORAGE_SEARCH_CRITERIA_TEXT_H

#include "storage/search/search_criteria.h"

#include <string>
#include <vector>

// Records written as short texts so that tables of cases stay readable: the set texts as
// field=value (no blanks in values), the interval as since..before in calendar seconds with an
// empty side for no bound, and #n for a position, e.g. "#3 from=a subject=s 1400000000..".
// A text without an interval has no bounds.
SearchCriteria record(const std::string& text);
std::vector<SearchCriteria> records(const std::vector<std::string>& texts);

// The same form back, the interval always present: "#3 from=a .." (no #n for -1).
std::string describe(const SearchCriteria& criteria);
std::vector<std::string> describe(const std::vector<SearchCriteria>& list);

#endif
