#ifndef VANDREL_STORAGE_SEARCH_SEARCH_MESSAGES_H
#define VANDREL_STORAGE_SEARCH_SEARCH_MESSAGES_H

#include "storage/mailbox/mailbox_access.h"
#include "storage/search/search_answer.h"
#include "storage/search/search_criteria.h"
#include "storage/search/uid_ranges.h"

#include <optional>
#include <string>
#include <vector>

// The SEARCH command of every record of `criteria`, in order; none when a record has no search
// key left, since it then restricts nothing and every message may match.
std::optional<std::vector<std::string>> search_commands(const CriteriaList& criteria);

// Runs each command as a UID SEARCH in every range of `scope` and adds the UIDs of all answers
// to `uids`. Each command has a connection and login of its own; nothing is sent when the scope
// has no range (INBOX is empty). Throws EngineError when the credentials cannot be read, a
// transfer fails, INBOX has another UIDVALIDITY or an answer is not whole; the UIDs are then
// incomplete and must not be used.
void search_messages(const std::vector<std::string>& commands, const SearchScope& scope,
                     UidSet& uids, const MailboxAccess& access);

#endif
