#include "search_command.h"

#include "local_time.h"

#include <cctype>
#include <vector>

namespace {

constexpr int64_t kOneDay = 86400;

// The search date of `moment` moved by `shift` seconds, none when it cannot be written.
std::optional<std::string> shifted_date(int64_t moment, int64_t shift)
{
    if (moment < kEarliestMoment - kOneDay || moment > kLatestMoment + kOneDay)
        return std::nullopt;
    return search_date(moment + shift);
}

// Appends " KEY argument"; the search keys are the upper-case column names.
void append_key(std::string& command, const char* key, const std::string& argument)
{
    command += ' ';
    for (const char* c = key; *c != '\0'; ++c)
        command += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    command += ' ';
    command += argument;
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
    std::string command = "SEARCH";
    for (const auto& field : kTextFields)
    {
        for (std::string_view term : search_terms(field, record.*field.member))
            if (fits_quoted_string(term))
                append_key(command, field.column, quoted_string(term));
    }
    if (auto since = shifted_date(record.since, -kOneDay))
        append_key(command, "SENTSINCE", *since);
    // -1 is what the C library gives for a date it cannot convert: no bound, like the default.
    const bool upper_bound = record.before != kNoUpperBound && record.before != -1;
    if (auto before = upper_bound ? shifted_date(record.before, kOneDay) : std::nullopt)
        append_key(command, "SENTBEFORE", *before);
    if (command == "SEARCH")
        return std::nullopt;
    return command;
}
