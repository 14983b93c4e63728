#ifndef VANDREL_STORAGE_SEARCH_IMAP_TRANSFER_H
#define VANDREL_STORAGE_SEARCH_IMAP_TRANSFER_H

#include "storage/mailbox/credentials.h"
#include "storage/mailbox/mailbox_access.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// libcurl's receive buffer of a transfer. libcurl keeps a response line only up to about half
// of it and drops the rest without an error, so every command's answer lines must stay shorter.
constexpr long kReceiveBufferBytes = 256 * 1024;

// What one command has received so far.
struct ResponseBuffer
{
    std::string data;
    bool out_of_memory = false;
    bool line_cut = false; // libcurl dropped part of a line that was too long
};

// libcurl's write callback: appends the piece to the ResponseBuffer `buffer`. Returns `count`
// times `size`, or 0 (which ends the transfer) when memory runs out.
size_t curl_write_to_buffer(char* data, size_t size, size_t count, void* buffer);

// A connection of its own to INBOX of the mailbox, logged in with `credentials` (which must
// outlive it), that runs one command after the other. With a UIDVALIDITY other than 0, INBOX
// must still have it.
class ImapTransfer
{
public:
    ImapTransfer(const MailboxAccess& access, const Credentials& credentials, uint32_t uidvalidity);
    ~ImapTransfer();
    ImapTransfer(const ImapTransfer&) = delete;
    ImapTransfer& operator=(const ImapTransfer&) = delete;

    // Runs `command` (without tag or line end) and returns its untagged answer lines. Throws
    // EngineError when the transfer fails (bad host name, connection, TLS, certificate, login,
    // a refused command, memory), when INBOX has another UIDVALIDITY, and when a line of the
    // answer was too long to arrive whole.
    std::string run(const std::string& command);

private:
    struct Handle;
    const std::string m_url;
    ResponseBuffer m_response;
    char m_errorText[256] = "";       // CURL_ERROR_SIZE
    std::unique_ptr<Handle> m_handle; // last: libcurl writes into the members above until it goes
};

#endif
