/*
 * Converts between criteria records and the short texts used in test tables. Parsing splits a text
 * at blanks and lets each part set one piece of a default record; writing goes the other way. Both
 * directions walk `kTextFields`, so its order decides how the fields come out, whatever order they
 * were written in.
 */
#include "tests/storage/search/criteria_text.h"

#include <sstream>
#include <stdexcept>

namespace {

int64_t bound(const std::string& text, int64_t none)
{
    return text.empty() ? none : std::stoll(text);
}

std::string bound_text(int64_t value, int64_t none)
{
    return value == none ? "" : std::to_string(value);
}

void read_part(const std::string& part, SearchCriteria& criteria)
{
    // Reading with >> never yields an empty word, so the first character exists.
    if (part[0] == '#')
    {
        criteria.index = std::stoi(part.substr(1));
        return;
    }
    // The interval is looked for before the fields, so a field value must not contain "..".
    if (const auto dots = part.find(".."); dots != std::string::npos)
    {
        criteria.since = bound(part.substr(0, dots), kNoLowerBound);
        criteria.before = bound(part.substr(dots + 2), kNoUpperBound);
        return;
    }
    // The whole name before the first '=' must equal a column name; later '=' signs belong to the
    // value.
    const auto equals = part.find('=');
    for (const auto& field : kTextFields)
        if (equals != std::string::npos && part.compare(0, equals, field.column) == 0)
        {
            criteria.*field.member = part.substr(equals + 1);
            return;
        }
    throw std::invalid_argument("unreadable record part: " + part);
}

} // namespace

SearchCriteria record(const std::string& text)
{
    SearchCriteria criteria;
    std::istringstream parts(text);
    std::string part;
    while (parts >> part)
        read_part(part, criteria);
    return criteria;
}

std::vector<SearchCriteria> records(const std::vector<std::string>& texts)
{
    std::vector<SearchCriteria> list;
    for (const auto& text : texts)
        list.push_back(record(text));
    return list;
}

std::string describe(const SearchCriteria& criteria)
{
    std::string text;
    // An index of -1 stands for no position and is left out.
    if (criteria.index != -1)
        text += "#" + std::to_string(criteria.index) + " ";
    for (const auto& field : kTextFields)
        if (!(criteria.*field.member).empty())
            text += std::string(field.column) + "=" + criteria.*field.member + " ";
    return text + bound_text(criteria.since, kNoLowerBound) + ".." +
           bound_text(criteria.before, kNoUpperBound);
}

std::vector<std::string> describe(const std::vector<SearchCriteria>& list)
{
    std::vector<std::string> texts;
    for (const auto& criteria : list)
        texts.push_back(describe(criteria));
    return texts;
}
