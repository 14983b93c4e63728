#include "storage/search/search_answer.h"

#include "storage/mailbox/engine_error.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && is_blank(line[at]))
            ++at;
        size_t end = at;
        while (end < line.size() && !is_blank(line[end]))
            ++end;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

bool is_search_word(std::string_view word)
{
    static constexpr std::string_view kSearch = "SEARCH";
    if (word.size() != kSearch.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(word[i])) != kSearch[i])
            return false;
    return true;
}

[[noreturn]] void not_whole(const UidRange& range, const std::string& why)
{
    throw EngineError("The mail server's answer to the search of UIDs " +
                      std::to_string(range.first) + " to " + std::to_string(range.last) +
                      " is not whole (" + why +
                      "); messages could be missing, so the statement stops");
}

// The UID that `word` names, or why it names none inside the range.
uint32_t uid_in_range(std::string_view word, const UidRange& range)
{
    uint64_t number = 0;
    for (char c : word)
    {
        if (std::isdigit(static_cast<unsigned char>(c)))
            number = number * 10 + static_cast<uint64_t>(c - '0');
        if (!std::isdigit(static_cast<unsigned char>(c)) || number > UINT32_MAX)
            not_whole(range, "'" + std::string(word.substr(0, 20)) + "' is no UID");
    }
    if (number < range.first || number > range.last)
        not_whole(range, "UID " + std::string(word.substr(0, 20)) + " lies outside it");
    return static_cast<uint32_t>(number);
}

} // namespace

void add_uid_search_answer(std::string_view answer, const UidRange& range, UidSet& uids)
{
    UidSet found;
    bool searched = false;
    while (!answer.empty())
    {
        const size_t end = answer.find('\n');
        const auto words = words_of(answer.substr(0, end));
        answer.remove_prefix(end == std::string_view::npos ? answer.size() : end + 1);
        if (words.size() < 2 || words[0] != "*" || !is_search_word(words[1]))
            continue;
        searched = true;
        for (size_t i = 2; i < words.size(); ++i)
            found.insert(uid_in_range(words[i], range));
    }
    if (!searched)
        not_whole(range, "it holds no SEARCH line");
    if (found.size() > static_cast<size_t>(range.messages))
        not_whole(range, "it names " + std::to_string(found.size()) + " messages, more than the " +
                             std::to_string(range.messages) + " the range held");
    uids.insert(found.begin(), found.end());
}
