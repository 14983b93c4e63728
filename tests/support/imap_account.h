#ifndef VANDREL_TESTS_SUPPORT_IMAP_ACCOUNT_H
#define VANDREL_TESTS_SUPPORT_IMAP_ACCOUNT_H

#include <memory>
#include <string>

namespace vandrel::test {

// A mailbox of any test IMAP server, reached over IMAPS on port 993 as an ordinary client,
// so that every server make is filled and changed the same way (Cyrus IMAP has no other
// way in). One connection, kept between the calls. Every failure fails the test binary.
class ImapAccount
{
public:
    ImapAccount(const std::string& host, const std::string& user, const std::string& password);
    ~ImapAccount();
    ImapAccount(const ImapAccount&) = delete;
    ImapAccount& operator=(const ImapAccount&) = delete;

    // Expunges every message of INBOX.
    void ClearInbox();
    // Appends a message (RFC 822 text) to INBOX; it becomes the last position.
    void Append(const std::string& raw_message);
    // Adds an IMAP flag (e.g. "\\Deleted") to the message at zero-based `position` of INBOX.
    void AddFlag(int position, const std::string& flag);
    // The untagged answer of an IMAP command run in INBOX.
    std::string Command(const std::string& command);

private:
    struct Handle;
    const std::string m_url;
    std::unique_ptr<Handle> m_handle;
};

// The host of the second test mail server, Cyrus IMAP (scripts/cyrus.sh).
constexpr const char* kCyrusHost = "127.0.0.6";

} // namespace vandrel::test

#endif
