#ifndef VANDREL_STORAGE_FETCH_SCAN_PLAN_H
#define VANDREL_STORAGE_FETCH_SCAN_PLAN_H

#include "storage/fetch/email_row.h"
#include "storage/mailbox/mailbox_access.h"
#include "storage/search/search_criteria.h"

#include <vector>

// How a scan reads the mailbox for the criteria of its WHERE condition.
enum class ScanPass
{
    whole_folder, // nothing restricts the scan
    one_message,  // a UID equality alone names one position
    search,       // the IMAP SEARCH of the criteria selects the messages
};

ScanPass choose_pass(const CriteriaList& criteria);

// The rows of a scan whose WHERE condition gave `criteria` (an empty list restricts nothing).
// Throws EngineError when the mailbox cannot be read whole.
std::vector<EmailRow> fetch_rows(const CriteriaList& criteria, const MailboxAccess& access);

#endif
