#include "search_command.h"

#include "local_time.h"

#include <cctype>
#include <vector>

namespace {

constexpr int64_t kOneDay = 86400;

// The search date of `moment` moved by `shift` seconds, none when there is no such date to write.
std::optional<std::string> shifted_date(int64_t moment, int64_t shift)
{
    if (moment < kEarliestMoment || moment > kLatestMoment)
        return std::nullopt;
    return search_date(moment + shift);
}

// " KEY argument"; the search keys are the upper-case column names.
std::string search_key(const char* key, const std::string& argument)
{
    std::string text = " ";
    for (const char* c = key; *c != '\0'; ++c)
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return text + ' ' + argument;
}

// The To and Cc columns hold their addresses joined by ","; the header holds them with names
// and blanks between, so each address is searched on its own.
std::vector<std::string_view> search_terms(const TextField& field, std::string_view text)
{
    const std::string_view column = field.column;
    if (column != "to" && column != "cc")
        return text.empty() ? std::vector<std::string_view>{} : std::vector<std::string_view>{text};
    std::vector<std::string_view> terms;
    while (!text.empty())
    {
        size_t comma = text.find(',');
        std::string_view term = text.substr(0, comma);
        if (!term.empty())
            terms.push_back(term);
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return terms;
}

bool holds_undated_messages(const SearchCriteria& record)
{
    return record.since <= kUndatedMoment && kUndatedMoment <= record.before;
}

// The date keys of the record, each with its leading blank; empty without a bound to write.
// A message without a Date header has 1970-01-01 in the table, while servers differ on it (one
// matches it as 1970, one by its arrival, one never), so where the interval holds that date the
// keys also take every message that has no Date header.
std::string date_keys(const SearchCriteria& record)
{
    const auto since = shifted_date(record.since, -kOneDay);
    const auto before = shifted_date(record.before, kOneDay);
    if (!since && !before)
        return {};
    std::string keys = since && before ? "SENTSINCE " + *since + " SENTBEFORE " + *before
                       : since         ? "SENTSINCE " + *since
                                       : "SENTBEFORE " + *before;
    if (!holds_undated_messages(record))
        return " " + keys;
    if (since && before)
        keys = "(" + keys + ")";
    return " OR " + keys + " NOT HEADER DATE \"\"";
}

} // namespace

bool fits_quoted_string(std::string_view text)
{
    if (text.size() > kLongestSearchText)
        return false;
    for (unsigned char byte : text)
        if (byte == '\0' || byte == '\r' || byte == '\n' || byte > 127)
            return false;
    return true;
}

std::string quoted_string(std::string_view text)
{
    std::string quoted = "\"";
    for (char byte : text)
    {
        if (byte == '\\' || byte == '"')
            quoted += '\\';
        quoted += byte;
    }
    quoted += '"';
    return quoted;
}

std::optional<std::string> search_command_text(const SearchCriteria& record)
{
    const std::string dates = date_keys(record);
    std::string command = "SEARCH";
    const size_t room = kLongestSearchCommand - dates.size();
    for (const auto& field : kTextFields)
        for (std::string_view term : search_terms(field, record.*field.member))
        {
            if (!fits_quoted_string(term))
                continue;
            const std::string key = search_key(field.column, quoted_string(term));
            if (command.size() + key.size() <= room)
                command += key;
        }
    command += dates;
    if (command == "SEARCH")
        return std::nullopt;
    return command;
}
