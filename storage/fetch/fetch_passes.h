#ifndef VANDREL_STORAGE_FETCH_FETCH_PASSES_H
#define VANDREL_STORAGE_FETCH_FETCH_PASSES_H

#include "storage/fetch/email_row.h"
#include "storage/mailbox/mailbox_access.h"
#include "storage/search/search_criteria.h"
#include "wrapper/email_parser.h"

#include <functional>
#include <memory>
#include <vector>

// The three ways a scan reads the mailbox. Each opens a connection of its own, appends one
// row per fetched message and closes the connection (which expunges messages flagged for
// deletion). Each throws EngineError when anything fails on the way; the rows it appended
// are then incomplete and must not reach the client.

// The message at `position`; no row when the folder has no such position.
void fetch_message_by_index(int position, std::vector<EmailRow>& rows, const MailboxAccess& access);

// The messages that one IMAP SEARCH per record selects, in ascending position; every message,
// highest position first, when a record can restrict nothing. The search names messages by UID
// within what the connection saw when it opened INBOX, so an expunge by another client while
// the search runs cannot swap the messages fetched.
void fetch_search_results(const CriteriaList& criteria, std::vector<EmailRow>& rows,
                          const MailboxAccess& access);

// Every message of INBOX, highest position first.
void fetch_all_messages(std::vector<EmailRow>& rows, const MailboxAccess& access);

// The row of one fetched message (this downloads the whole message for its body), with what
// could be read of it.
void fill_row_from_message(EmailRow& row, vmime::wrapper::cEmailParser& message, int position);

// Appends the row of the message that `fetch` gives, at the position it has; nothing when it
// gives none. A message whose header cannot be parsed gives the row of `position` alone, which
// says so, instead of failing the statement.
void append_fetched_row(
    std::vector<EmailRow>& rows, int position,
    const std::function<std::unique_ptr<vmime::wrapper::cEmailParser>()>& fetch);

#endif
