#include "storage/fetch/fetch_passes.h"

#include "storage/fetch/lenient_reading.h"
#include "storage/fetch/mailbox_connection.h"
#include "storage/fetch/uid_fetch.h"
#include "storage/mailbox/engine_error.h"
#include "storage/search/search_messages.h"

#include <exception>
#include <memory>
#include <string>

using vmime::wrapper::cEmailParser;
using vmime::wrapper::cImap;

namespace {

// Appends the row of the message at `position`, if the folder has one.
void append_message(cImap& connection, int position, std::vector<EmailRow>& rows)
{
    append_fetched_row(rows, position, [&] {
        return std::unique_ptr<cEmailParser>(connection.FetchMessage(position));
    });
}

// Runs `fetch` on a fresh connection and closes it; a failure of the mail library on the way
// becomes the statement's error.
template <typename Fetch>
void with_mailbox(const MailboxAccess& access, Fetch fetch)
{
    std::unique_ptr<cImap> connection = open_mailbox(access);
    try
    {
        fetch(*connection);
        connection->Close();
    }
    catch (const EngineError&)
    {
        throw;
    }
    catch (const std::exception& failure)
    {
        throw EngineError("Reading INBOX on the mail server " + access.host +
                          " failed: " + failure.what());
    }
}

} // namespace

void fill_row_from_message(EmailRow& row, cEmailParser& message, int position)
{
    read_message_leniently(message, row);
    row.index = position;
}

void append_fetched_row(std::vector<EmailRow>& rows, int position,
                        const std::function<std::unique_ptr<cEmailParser>()>& fetch)
{
    std::unique_ptr<cEmailParser> message;
    try
    {
        message = fetch();
    }
    catch (const vmime::wrapper::unreadable_message& failure)
    {
        rows.push_back(row_of_unreadable_header(position, failure));
        return;
    }
    if (!message)
        return;
    EmailRow row;
    fill_row_from_message(row, *message, message->GetIndex());
    rows.push_back(std::move(row));
}

void fetch_message_by_index(int position, std::vector<EmailRow>& rows, const MailboxAccess& access)
{
    with_mailbox(access, [&](cImap& connection) { append_message(connection, position, rows); });
}

void fetch_search_results(const CriteriaList& criteria, std::vector<EmailRow>& rows,
                          const MailboxAccess& access)
{
    const auto commands = search_commands(criteria);
    if (!commands)
    {
        fetch_all_messages(rows, access);
        return;
    }
    // The fetching connection names the messages to search among before the search, and the
    // search answers UIDs: an expunge in between moves positions, not UIDs.
    with_mailbox(access, [&](cImap& connection) {
        UidSet uids;
        search_messages(*commands, search_scope(connection), uids, access);
        append_messages_with_uids(connection, uids, rows);
    });
}

void fetch_all_messages(std::vector<EmailRow>& rows, const MailboxAccess& access)
{
    with_mailbox(access, [&](cImap& connection) {
        // Positions start at zero: three messages are read as 2, 1, 0, and an empty folder starts
        // at -1 and reads nothing.
        for (int position = connection.GetMessageCount() - 1; position >= 0; --position)
            append_message(connection, position, rows);
    });
}
