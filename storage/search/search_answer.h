#ifndef VANDREL_STORAGE_SEARCH_SEARCH_ANSWER_H
#define VANDREL_STORAGE_SEARCH_SEARCH_ANSWER_H

#include "storage/search/uid_ranges.h"

#include <cstdint>
#include <set>
#include <string_view>

// Ascending UIDs of INBOX, each once.
using UidSet = std::set<uint32_t>;

// Adds the UIDs that the untagged SEARCH lines of `answer`, the answer to a UID SEARCH within
// `range`, name; other untagged lines (EXPUNGE, EXISTS, FETCH) say nothing about the search.
// Throws EngineError when the answer cannot be the whole one: no SEARCH line, a word that is
// no UID, a UID outside the range, or more UIDs than the range held messages.
void add_uid_search_answer(std::string_view answer, const UidRange& range, UidSet& uids);

#endif
