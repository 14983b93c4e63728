#ifndef VANDREL_WRAPPER_POP3_H
#define VANDREL_WRAPPER_POP3_H

#include <vmime/net/folder.hpp>
#include <vmime/net/session.hpp>
#include <vmime/net/store.hpp>

#include "wrapper/email_parser.h"
#include "wrapper/net/connection_settings.h"

namespace vmime {
namespace wrapper {

// A POP3 mailbox: connects on first use, opens the mailbox's only folder and hands out its
// messages one at a time by zero-based position. Every operation that reaches the server passes
// the mail library's exceptions on unchanged.
class cPop3
{
public:
    // Stores the settings; port 0 means the protocol's default port, `securityMode` is a
    // SecurityMode. No connection is made.
    cPop3(const wchar_t* server, unsigned short port, int securityMode, bool allowUntrusted,
          unsigned short rootCaResourceId);
    // Zeroes the stored password and ends the session; messages marked as deleted are removed
    // by the server as after Close.
    virtual ~cPop3();
    cPop3(const cPop3&) = delete;
    cPop3& operator=(const cPop3&) = delete;

    // Replaces the credentials of the next connection (after Close when connected).
    void SetCredentials(const wchar_t* user, const wchar_t* password);

    // Messages in the mailbox, as the server counted them when the connection was made.
    int GetMessageCount();

    // A new message object (owned by the caller) for position `index` with its header fetched;
    // null when there is no such position. Connects first, so a failing server still throws.
    cEmailParser* FetchMessage(int index);

    // Ends the session, keeping the deletions marked in it; the next operation connects anew.
    void Close();

private:
    // The lazy connection; when it fails nothing counts as connected and the next operation
    // starts again with a new session and store.
    void Connect();

    ConnectionSettings m_settings;
    vmime::shared_ptr<vmime::net::session> m_session;
    // Set as soon as the session made it, before the server is contacted.
    vmime::shared_ptr<vmime::net::store> m_store;
    // The default folder, open: set exactly while connected.
    vmime::shared_ptr<vmime::net::folder> m_folder;
};

} // namespace wrapper
} // namespace vmime

#endif
