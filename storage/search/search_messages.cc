#include "storage/search/search_messages.h"

#include "storage/mailbox/credentials.h"
#include "storage/mailbox/engine_error.h"
#include "storage/search/imap_transfer.h"
#include "storage/search/search_command.h"

#include <string_view>

namespace {

// "* SEARCH", a blank and a ten-digit UID per message, the line end.
constexpr long kLongestAnswerLine = 8 + 11L * kMessagesPerSearch + 2;
// libcurl cuts lines beyond about half its buffer; two ranges merged (when the message that
// ended one went) must still arrive whole.
static_assert(2 * kLongestAnswerLine < kReceiveBufferBytes / 2,
              "a search answer could outgrow what the transfer receives whole");

// `command` (SEARCH and its keys) as a UID SEARCH limited to the UIDs of `range`.
std::string uid_search_in(const std::string& command, const UidRange& range)
{
    constexpr std::string_view kSearch = "SEARCH";
    if (std::string_view(command).substr(0, kSearch.size()) != kSearch)
        throw EngineError("not a SEARCH command: " + command);
    return "UID SEARCH UID " + std::to_string(range.first) + ":" + std::to_string(range.last) +
           command.substr(kSearch.size());
}

} // namespace

std::optional<std::vector<std::string>> search_commands(const CriteriaList& criteria)
{
    std::vector<std::string> commands;
    for (const auto& record : criteria)
    {
        auto command = search_command_text(record);
        if (!command)
            return std::nullopt;
        commands.push_back(std::move(*command));
    }
    return commands;
}

void search_messages(const std::vector<std::string>& commands, const SearchScope& scope,
                     UidSet& uids, const MailboxAccess& access)
{
    if (commands.empty() || scope.ranges.empty())
        return;
    const Credentials credentials = read_credentials(access.credentials_file);
    for (const auto& command : commands)
    {
        ImapTransfer transfer(access, credentials, scope.uidvalidity);
        for (const auto& range : scope.ranges)
            add_uid_search_answer(transfer.run(uid_search_in(command, range)), range, uids);
    }
}
