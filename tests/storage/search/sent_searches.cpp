/*
 * Reads the log of what clients sent for a user and turns it into lists that tests can compare.
 * `SentCommands` strips the timestamp and the tag from each line, and the searches, the session
 * count and the foreign commands are all derived from its result. The log may lag behind the
 * client, so `SentSearches` polls it, while the other functions read it once. A test that needs a
 * complete log therefore waits with `SentSearches` first.
 */
#include "tests/storage/search/sent_searches.h"

#include "tests/support/test_environment.h"

#include <chrono>
#include <set>
#include <thread>

namespace vandrel::test {
namespace {

// "1797868117.244933 A004 SEARCH ALL" -> "A004 SEARCH ALL"; the timestamp may be missing.
std::string without_timestamp(const std::string& line)
{
    // Only a first word made of digits and dots is removed, so a line that starts with a tag such
    // as A004 stays whole. The check for a position above 0 keeps a leading blank from passing as
    // an empty timestamp.
    const auto first_blank = line.find(' ');
    if (first_blank != std::string::npos && first_blank > 0 &&
        line.find_first_not_of("0123456789.") == first_blank)
        return line.substr(first_blank + 1);
    return line;
}

// "UID SEARCH UID 1:9 SUBJECT \"x\"" -> "SEARCH SUBJECT \"x\"".
std::string criteria_search_of(const std::string& command)
{
    const std::string uid_search = "UID SEARCH UID ";
    if (command.rfind(uid_search, 0) != 0)
        return command;
    // The range contains no blank, so the next one starts the keys. Without keys, "UID SEARCH UID
    // 1:9" becomes plain "SEARCH".
    const auto range_end = command.find(' ', uid_search.size());
    return "SEARCH" + (range_end == std::string::npos ? "" : command.substr(range_end));
}

std::vector<std::string> searches_in(const std::vector<std::string>& commands)
{
    std::vector<std::string> searches;
    for (const auto& command : commands)
    {
        const std::string search = criteria_search_of(command);
        // Commands that are not UID searches arrive here unchanged; a UID FETCH is dropped, while
        // a plain SEARCH counts.
        if (search.rfind("SEARCH", 0) == 0)
            searches.push_back(search);
    }
    return searches;
}

// The verbs that the engine's search transfers and mailbox connections send.
const std::set<std::string> kEngineVerbs = {"CAPABILITY", "AUTHENTICATE", "LOGIN",  "LIST",
                                            "SELECT",     "EXAMINE",      "FETCH",  "UID",
                                            "SEARCH",     "CLOSE",        "LOGOUT", "ENABLE",
                                            "ID",         "NOOP"};

} // namespace

std::vector<std::string> SentCommands(const std::string& user)
{
    std::vector<std::string> commands;
    for (const auto& line : RawlogClientLines(user))
    {
        const std::string tagged = without_timestamp(line);
        const auto tag_end = tagged.find(' ');
        // Everything after the first blank is the command. A line of a single word has no command
        // behind a tag and is skipped, but an empty line is kept as an empty command.
        if (tag_end != std::string::npos)
            commands.push_back(tagged.substr(tag_end + 1));
        else if (tagged.empty())
            commands.push_back(tagged);
    }
    return commands;
}

std::vector<std::string> SentSearches(const std::string& user, size_t expected_count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto searches = searches_in(SentCommands(user));
    // The loop ends early once enough searches are there. After five seconds it returns what it
    // has, without an error, so the caller has to compare the result. An expected count of 0 does
    // not wait at all.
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

// Splits a command at blanks outside quotes. A quoted string keeps its opening quote but loses the
// closing one, so it can be told from a bare word: SUBJECT "a b" gives SUBJECT and "a b.
std::vector<std::string> ImapWords(const std::string& command)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < command.size())
    {
        if (command[i] == ' ')
        {
            ++i;
            continue;
        }
        std::string word;
        if (command[i] == '"')
        {
            word = "\"";
            // A backslash is dropped and the character after it is taken as it is, so an escaped
            // quote does not end the word.
            for (++i; i < command.size() && command[i] != '"'; ++i)
                word += command[i] == '\\' && i + 1 < command.size() ? command[++i] : command[i];
            // Steps over the closing quote. If there was none, the index only moves further past
            // the end and the outer loop stops.
            ++i;
        }
        else
            while (i < command.size() && command[i] != ' ')
                word += command[i++];
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> ForeignCommands(const std::string& user)
{
    std::vector<std::string> foreign;
    // Only the first word is compared, case included, so UID passes whatever follows it. An empty
    // command is not among the verbs and counts as foreign.
    for (const auto& command : SentCommands(user))
        if (!kEngineVerbs.count(command.substr(0, command.find(' '))))
            foreign.push_back(command);
    return foreign;
}

} // namespace vandrel::test
