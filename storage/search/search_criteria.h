#ifndef VANDREL_STORAGE_SEARCH_SEARCH_CRITERIA_H
#define VANDREL_STORAGE_SEARCH_SEARCH_CRITERIA_H

#include <cstdint>
#include <string>
#include <vector>

// Date bounds of a criterion that no comparison restricts.
constexpr int64_t kNoLowerBound = 0;
constexpr int64_t kNoUpperBound = 2147483647;

// One IMAP search request: a message matches when it holds every set text (byte for byte,
// case counts) and its date lies in [since, before]. An empty text constrains nothing.
struct SearchCriteria
{
    int32_t index = -1;     // zero-based position from a UID equality; -1 = none
    std::string from;
    std::string to;
    std::string cc;
    std::string subject;
    std::string body;
    int64_t since = kNoLowerBound;   // seconds since 1970-01-01 00:00:00 UTC
    int64_t before = kNoUpperBound;
};

// Alternatives: a message is selected when it matches at least one of the records.
using CriteriaList = std::vector<SearchCriteria>;

// A text field of the record and the name of the column that fills it.
struct TextField
{
    const char* column;
    std::string SearchCriteria::* member;
};

// The five text fields in their fixed order.
constexpr TextField kTextFields[] = {
    {"from", &SearchCriteria::from},       {"to", &SearchCriteria::to},
    {"cc", &SearchCriteria::cc},           {"subject", &SearchCriteria::subject},
    {"body", &SearchCriteria::body},
};

#endif
