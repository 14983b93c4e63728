#ifndef VANDREL_STORAGE_FETCH_UID_FETCH_H
#define VANDREL_STORAGE_FETCH_UID_FETCH_H

#include "storage/fetch/email_row.h"
#include "storage/search/search_answer.h"
#include "storage/search/uid_ranges.h"
#include "wrapper/imap.h"

#include <vector>

// Messages named by UID, which stays while INBOX keeps its UIDVALIDITY, where positions move
// whenever any client expunges.

// The UID ranges that cover INBOX as `connection` sees it now, and its UIDVALIDITY.
SearchScope search_scope(vmime::wrapper::cImap& connection);

// Appends the row of every message of `uids` that INBOX still holds, in ascending position; a
// row's position is the one that `connection` has for the message when it fetches it.
void append_messages_with_uids(vmime::wrapper::cImap& connection, const UidSet& uids,
                               std::vector<EmailRow>& rows);

#endif
