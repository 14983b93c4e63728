#include "sent_searches.h"

#include "tests/support/test_environment.h"

#include <chrono>
#include <thread>

namespace vandrel::test {
namespace {

// "1797868117.244933 A004 SEARCH ALL" -> "SEARCH ALL"; the timestamp may be missing.
std::string command_of(const std::string& line)
{
    std::string rest = line;
    const auto first_blank = rest.find(' ');
    if (first_blank != std::string::npos &&
        rest.find_first_not_of("0123456789.") == first_blank)
        rest = rest.substr(first_blank + 1);
    const auto tag_end = rest.find(' ');
    return tag_end == std::string::npos ? rest : rest.substr(tag_end + 1);
}

// "UID SEARCH UID 1:9 SUBJECT \"x\"" -> "SEARCH SUBJECT \"x\"".
std::string criteria_search_of(const std::string& command)
{
    const std::string uid_search = "UID SEARCH UID ";
    if (command.rfind(uid_search, 0) != 0)
        return command;
    const auto range_end = command.find(' ', uid_search.size());
    return "SEARCH" + (range_end == std::string::npos ? "" : command.substr(range_end));
}

std::vector<std::string> searches_in(const std::vector<std::string>& commands)
{
    std::vector<std::string> searches;
    for (const auto& command : commands)
    {
        const std::string search = criteria_search_of(command);
        if (search.rfind("SEARCH", 0) == 0)
            searches.push_back(search);
    }
    return searches;
}

} // namespace

std::vector<std::string> SentCommands(const std::string& user)
{
    std::vector<std::string> commands;
    for (const auto& line : RawlogClientLines(user))
        commands.push_back(command_of(line));
    return commands;
}

std::vector<std::string> SentSearches(const std::string& user, size_t expected_count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto searches = searches_in(SentCommands(user));
    while (searches.size() < expected_count && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        searches = searches_in(SentCommands(user));
    }
    return searches;
}

size_t InboxSessions(const std::string& user)
{
    size_t sessions = 0;
    for (const auto& command : SentCommands(user))
        if (command == "SELECT INBOX")
            ++sessions;
    return sessions;
}

} // namespace vandrel::test
