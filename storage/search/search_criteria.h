#ifndef VANDREL_STORAGE_SEARCH_SEARCH_CRITERIA_H
#define VANDREL_STORAGE_SEARCH_SEARCH_CRITERIA_H

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Date bounds of a criterion that no comparison restricts: below and above every date, so that
// any interval operation takes a missing bound as wider than a real one.
constexpr int64_t kNoLowerBound = std::numeric_limits<int64_t>::min();
constexpr int64_t kNoUpperBound = std::numeric_limits<int64_t>::max();

// One IMAP search request: a message matches when it holds every set text (byte for byte,
// case counts) and its date lies in [since, before]. An empty text constrains nothing.
struct SearchCriteria
{
    int32_t index = -1; // zero-based position from a UID equality; -1 = none
    std::string from;
    std::string to;
    std::string cc;
    std::string subject;
    std::string body;
    int64_t since = kNoLowerBound; // calendar seconds (local_time.h)
    int64_t before = kNoUpperBound;
};

// Alternatives: a message is selected when it matches at least one of the records.
using CriteriaList = std::vector<SearchCriteria>;

// A text field of the record and the name of the column that fills it.
struct TextField
{
    const char* column;
    std::string SearchCriteria::*member;
};

// The five text fields in their fixed order.
constexpr TextField kTextFields[] = {
    {"from", &SearchCriteria::from}, {"to", &SearchCriteria::to},
    {"cc", &SearchCriteria::cc},     {"subject", &SearchCriteria::subject},
    {"body", &SearchCriteria::body},
};

#endif
