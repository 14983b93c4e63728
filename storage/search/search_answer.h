#ifndef VANDREL_STORAGE_SEARCH_SEARCH_ANSWER_H
#define VANDREL_STORAGE_SEARCH_SEARCH_ANSWER_H

#include <cstdint>
#include <set>
#include <string_view>

// Ascending zero-based message positions (IMAP sequence number minus one), each once.
using PositionSet = std::set<int32_t>;

// Adds the positions that the untagged answer of a SEARCH names: after the first two words
// ("*" and "SEARCH"), every word on every line that begins with a sequence number. Words that
// name no message (no leading digits, 0, beyond 32 bits) add nothing.
void add_search_answer(std::string_view answer, PositionSet& positions);

#endif
