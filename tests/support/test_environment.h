#ifndef VANDREL_TESTS_SUPPORT_TEST_ENVIRONMENT_H
#define VANDREL_TESTS_SUPPORT_TEST_ENVIRONMENT_H

#include <cstdint>
#include <string>
#include <vector>

namespace vandrel::test {

// The test servers started by scripts/test-servers.sh, found through VANDREL_TEST_DIR.
class TestEnvironment
{
public:
    explicit TestEnvironment(std::string dir);

    const std::string& Dir() const { return m_dir; }
    // A file of the test PKI, e.g. Pki("ca.crt").
    std::string Pki(const std::string& name) const { return m_dir + "/pki/" + name; }
    std::string CaFile() const { return Pki("ca.crt"); }
    std::string DovecotConfig() const { return m_dir + "/dovecot/dovecot.conf"; }

private:
    std::string m_dir;
};

// The running test servers; ends the test binary with a clear message when they are not up.
const TestEnvironment& Env();

// Password of a test user of the Dovecot passwd file ("userN" -> "passN").
std::string PasswordOf(const std::string& user);

// Removes every message of the user's INBOX.
void ClearMailbox(const std::string& user);

// Stores a message (RFC 822 text) in the user's INBOX; it becomes the last position.
void SaveMessage(const std::string& user, const std::string& raw_message);

// Number of messages in the user's INBOX.
int MailboxMessageCount(const std::string& user);

// UIDVALIDITY of the user's INBOX.
uint32_t MailboxUidValidity(const std::string& user);

// UIDs of every message of the user's INBOX, in position order.
std::vector<uint32_t> MailboxUids(const std::string& user);

// IMAP flags of every message of the user's INBOX, in position order (e.g. "\\Seen").
std::vector<std::string> MailboxFlags(const std::string& user);

// Adds an IMAP flag (e.g. "\\Deleted") to the message at zero-based `position` of the INBOX.
void AddFlag(const std::string& user, int position, const std::string& flag);

// Removes the messages flagged as deleted from the user's INBOX, as another client's expunge.
void ExpungeDeleted(const std::string& user);

// Forgets the recorded IMAP sessions of the user.
void ClearRawlog(const std::string& user);

// Every line that IMAP clients of the user sent since the last ClearRawlog, session by
// session in the order the sessions began, without line ends, each as Dovecot records it
// (its time stamp, a blank, then the line).
std::vector<std::string> RawlogClientLines(const std::string& user);

} // namespace vandrel::test

#endif
