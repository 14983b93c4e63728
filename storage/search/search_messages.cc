/*
 * Runs one IMAP search per record and unites the answers in `positions`. The commands are built
 * before the credentials are read, so a whole_folder result needs neither login nor connection.
 */
#include "search_messages.h"

#include "credentials.h"
#include "imap_transfer.h"
#include "search_command.h"

#include <string>
#include <vector>

SearchOutcome search_messages(const CriteriaList& criteria, PositionSet& positions,
                              const MailboxAccess& access)
{
    std::vector<std::string> commands;
    for (const auto& record : criteria)
    {
        auto command = search_command_text(record);
        // The records are alternatives, so one that matches every message makes the others
        // irrelevant.
        if (!command)
            return SearchOutcome::whole_folder;
        commands.push_back(std::move(*command));
    }
    if (commands.empty())
        return SearchOutcome::positions;
    const Credentials credentials = read_credentials(access.credentials_file);
    for (const auto& command : commands)
        add_search_answer(run_imap_command(command, access, credentials), positions);
    return SearchOutcome::positions;
}
