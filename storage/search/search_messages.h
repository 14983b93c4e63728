#ifndef VANDREL_STORAGE_SEARCH_SEARCH_MESSAGES_H
#define VANDREL_STORAGE_SEARCH_SEARCH_MESSAGES_H

#include "mailbox_access.h"
#include "search_answer.h"
#include "search_criteria.h"

// What a search leaves the scan to fetch.
enum class SearchOutcome
{
    positions,     // the positions added to the set, in ascending order
    whole_folder,  // a record restricts nothing, so every message may match
};

// Sends one IMAP SEARCH per record of `criteria` and adds the positions of all answers to
// `positions`. When a record has no search key left, nothing is sent and the outcome is
// whole_folder. An empty list sends nothing. Throws EngineError when the credentials cannot be
// read or a transfer fails; the positions are then incomplete and must not be used.
SearchOutcome search_messages(const CriteriaList& criteria, PositionSet& positions,
                              const MailboxAccess& access);

#endif
