/*
 * Splits a SEARCH answer at blanks and line ends and collects the message numbers as zero-based
 * positions.
 */
#include "search_answer.h"

#include <cctype>
#include <limits>

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The sequence number that `word` begins with, 0 when it names none.
int64_t leading_number(std::string_view word)
{
    int64_t number = 0;
    for (char c : word)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        number = number * 10 + (c - '0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit number;
        // 2147483648 already gives 0.
        if (number > std::numeric_limits<int32_t>::max())
            return 0;
    }
    return number;
}

} // namespace

void add_search_answer(std::string_view answer, PositionSet& positions)
{
    // Counted once for the whole answer, not per line; a later "* SEARCH" adds nothing because
    // neither word starts with a digit.
    int words_to_skip = 2;
    size_t at = 0;
    while (at < answer.size())
    {
        while (at < answer.size() && is_space(answer[at]))
            ++at;
        size_t end = at;
        while (end < answer.size() && !is_space(answer[end]))
            ++end;
        if (end == at)
            break;
        const std::string_view word = answer.substr(at, end - at);
        at = end;
        if (words_to_skip > 0)
        {
            --words_to_skip;
            continue;
        }
        if (const int64_t number = leading_number(word); number > 0)
            positions.insert(static_cast<int32_t>(number - 1));
    }
}
