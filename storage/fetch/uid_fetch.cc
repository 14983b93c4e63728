#include "storage/fetch/uid_fetch.h"

#include "storage/fetch/fetch_passes.h"
#include "storage/mailbox/engine_error.h"

#include <memory>
#include <string>

using vmime::wrapper::cEmailParser;
using vmime::wrapper::cImap;
using vmime::wrapper::MessageUid;

namespace {

// Lookups of one message after its position moved under the fetch before the statement gives up.
constexpr int kLookups = 3;

// The message that carries `wanted.uid`, fetched at `wanted.index` or, when another client's
// expunge has moved it since, where the server numbers it now; null when it is gone.
std::unique_ptr<cEmailParser> fetch_carrying(cImap& connection, MessageUid wanted)
{
    for (int lookup = 0; lookup < kLookups; ++lookup)
    {
        std::unique_ptr<cEmailParser> message(connection.FetchMessage(wanted.index));
        if (message && message->GetUid() == std::to_wstring(wanted.uid))
            return message;
        const auto now = connection.FindUids({wanted.uid});
        if (now.empty())
            return nullptr;
        wanted = now.front();
    }
    throw EngineError(
        "The messages of INBOX kept moving while the statement read them; run it again");
}

} // namespace

SearchScope search_scope(cImap& connection)
{
    SearchScope scope;
    scope.uidvalidity = connection.GetUidValidity();
    std::vector<PositionUid> ends;
    for (const auto& end : connection.GetUids(range_ends(connection.GetMessageCount())))
        ends.push_back({end.index, end.uid});
    scope.ranges = ranges_ending_at(ends);
    return scope;
}

void append_messages_with_uids(cImap& connection, const UidSet& uids, std::vector<EmailRow>& rows)
{
    if (uids.empty())
        return;
    for (const auto& found : connection.FindUids(std::vector<uint32_t>(uids.begin(), uids.end())))
        append_fetched_row(rows, found.index, [&] { return fetch_carrying(connection, found); });
}
