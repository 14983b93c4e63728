#ifndef VANDREL_STORAGE_SEARCH_IMAP_TRANSFER_H
#define VANDREL_STORAGE_SEARCH_IMAP_TRANSFER_H

#include "credentials.h"
#include "mailbox_access.h"

#include <cstddef>
#include <string>

// What one transfer has received so far.
struct ResponseBuffer
{
    std::string data;
    bool out_of_memory = false;
};

// libcurl's write callback: appends the piece to the ResponseBuffer `buffer`. Returns `count`
// times `size`, or 0 (which ends the transfer) when memory runs out.
size_t curl_write_to_buffer(char* data, size_t size, size_t count, void* buffer);

// Runs `command` (without tag or line end) in INBOX of the mailbox over a connection and login
// of its own and returns the untagged answer lines. Throws EngineError when the transfer fails:
// bad host name, connection, TLS, certificate, login, a refused command, memory.
std::string run_imap_command(const std::string& command, const MailboxAccess& access,
                             const Credentials& credentials);

#endif
