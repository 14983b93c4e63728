#include "storage/search/search_command.h"

#include <cctype>
#include <vector>

namespace {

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
        for (std::string_view term : search_terms(field, record.*field.member))
        {
            if (!fits_quoted_string(term))
                continue;
            const std::string key = search_key(field.column, quoted_string(term));
            if (command.size() + key.size() <= kLongestSearchCommand)
                command += key;
        }
    if (command == "SEARCH")
        return std::nullopt;
    return command;
}
