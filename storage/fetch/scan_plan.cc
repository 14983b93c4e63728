/*
 * Picks the cheapest way to read the mailbox that still covers the criteria, then runs it. The
 * choice looks only at the number of records and at which fields the first one fills.
 */
#include "storage/fetch/scan_plan.h"

#include "storage/fetch/fetch_passes.h"

namespace {

bool has_text(const SearchCriteria& record)
{
    for (const auto& field : kTextFields)
        if (!(record.*field.member).empty())
            return true;
    return false;
}

} // namespace

ScanPass choose_pass(const CriteriaList& criteria)
{
    if (criteria.empty())
        return ScanPass::whole_folder;
    // The dates of a lone UID record do not matter: the server checks them on the one row.
    if (criteria.size() == 1 && criteria.front().index != -1 && !has_text(criteria.front()))
        return ScanPass::one_message;
    // UID = 5 alone reads position 5; UID = 5 with a subject, or two records, comes here.
    return ScanPass::search;
}

std::vector<EmailRow> fetch_rows(const CriteriaList& criteria, const MailboxAccess& access)
{
    std::vector<EmailRow> rows;
    switch (choose_pass(criteria))
    {
    case ScanPass::whole_folder:
        fetch_all_messages(rows, access);
        break;
    case ScanPass::one_message:
        // choose_pass returns one_message only for a list of exactly one record, so front() is
        // valid.
        fetch_message_by_index(criteria.front().index, rows, access);
        break;
    case ScanPass::search:
        fetch_search_results(criteria, rows, access);
        break;
    }
    return rows;
}
