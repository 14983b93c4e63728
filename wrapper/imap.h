#ifndef VANDREL_WRAPPER_IMAP_H
#define VANDREL_WRAPPER_IMAP_H

#include <cstdint>
#include <string>
#include <vector>

#include <vmime/net/folder.hpp>
#include <vmime/net/messageSet.hpp>
#include <vmime/net/session.hpp>
#include <vmime/net/store.hpp>

#include "wrapper/email_parser.h"
#include "wrapper/net/connection_settings.h"

namespace vmime {
namespace wrapper {

// A message of the open folder: its zero-based position and its UID.
struct MessageUid
{
    int index;
    std::uint32_t uid;
};

// An IMAP account: connects on first need, keeps one folder open for reading and writing and
// hands out its messages one at a time by zero-based position. Every operation that reaches the
// server passes the mail library's exceptions on unchanged.
class cImap
{
public:
    // Stores the settings; port 0 means the protocol's default port, `securityMode` is a
    // SecurityMode. No connection is made; the open folder's name reads "INBOX".
    cImap(const wchar_t* server, unsigned short port, int securityMode, bool allowUntrusted,
          unsigned short rootCaResourceId);
    // Zeroes the stored password. An open folder is released without CLOSE: nothing is expunged.
    virtual ~cImap();
    cImap(const cImap&) = delete;
    cImap& operator=(const cImap&) = delete;

    // Replaces the credentials of the next connection set-up (after Close when connected).
    void SetCredentials(const wchar_t* user, const wchar_t* password);

    // Connects if needed; appends the full path ('/'-separated) of every folder that can hold
    // messages, in the server's order. The vector is not cleared first.
    void ListFolders(std::vector<std::wstring>& folders);

    // Connects if needed and makes `name` ('/' separates levels) the open folder, read-write.
    // Does nothing when a folder of exactly that name is open. The new folder is opened before
    // the old one is closed with expunge; on failure the old one stays open.
    // Throws vmime::exception for a name with a backslash (after connecting).
    void OpenFolder(std::wstring name);

    // Name of the open folder, or of the last one opened; "INBOX" before any.
    std::wstring GetOpenFolderName() const;

    // Messages in the open folder, opening "INBOX" first when none is open.
    int GetMessageCount();

    // A new message object (owned by the caller) for position `index` of the open folder, with
    // its flags, size, header and UID fetched; null when there is no such position. Opens
    // "INBOX" first when no folder is open.
    cEmailParser* FetchMessage(int index);

    // UIDVALIDITY of the open folder as its opening reported it (0 when the server gave none):
    // while it stays, a UID names the same message. Opens "INBOX" first when none is open.
    std::uint32_t GetUidValidity();

    // The UIDs of the messages at the zero-based positions `indexes` of the open folder, in
    // position order; positions outside the folder give none. Opens "INBOX" first when none is
    // open.
    std::vector<MessageUid> GetUids(const std::vector<int>& indexes);

    // The zero-based positions that the server's answer gives the messages of the open folder
    // that carry the UIDs `uids`, in position order; UIDs of messages that are gone give none.
    // A server may report another client's expunge after the positions in the same answer
    // (Dovecot does), which moves them: a caller that must fetch exactly these messages checks
    // the UID of what it fetches and looks it up again. Opens "INBOX" first when none is open.
    std::vector<MessageUid> FindUids(const std::vector<std::uint32_t>& uids);

    // Closes the open folder with expunge and ends the connection; the next operation connects
    // anew. When closing the folder fails, everything stays held and the exception passes on.
    void Close();

private:
    // The lazy connection set-up; when it fails nothing counts as connected and the next
    // operation starts again with a new session.
    void Connect();
    // The operations on messages work on INBOX when no folder was opened.
    void OpenDefaultFolderIfNone();
    // The position and UID of every message of the sets (numbers or UIDs), one command per set.
    std::vector<MessageUid> MessageUids(const std::vector<vmime::net::messageSet>& sets);

    ConnectionSettings m_settings;
    vmime::shared_ptr<vmime::net::session> m_session;
    // Set only once the store has connected: empty means not connected.
    vmime::shared_ptr<vmime::net::store> m_store;
    vmime::shared_ptr<vmime::net::folder> m_folder;
    std::wstring m_folderName;
};

} // namespace wrapper
} // namespace vmime

#endif
