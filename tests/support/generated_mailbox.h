#ifndef VANDREL_TESTS_SUPPORT_GENERATED_MAILBOX_H
#define VANDREL_TESTS_SUPPORT_GENERATED_MAILBOX_H

#include <cstdint>
#include <string>

namespace vandrel::test {

// The large mailbox of the suites: more messages than one search command covers four times
// over, with UIDs of ten digits, the longest an answer can name.
constexpr int kLargeMailboxCount = 20000;
constexpr uint32_t kTenDigitFirstUid = 4290000001u;

// Replaces the user's INBOX by `count` small messages written straight into its Maildir, with
// the UIDs first_uid, first_uid + 1, ... recorded for Dovecot (which takes them as they stand),
// in seconds where saving them one by one would take minutes. Message p has the subject
// "Generated p" and is dated 2016-01-01 when p is even, 2010-01-01 when p is odd.
void WriteGeneratedMailbox(const std::string& user, int count, uint32_t first_uid);

// The subject of message `position` of a generated mailbox.
std::string GeneratedSubject(int position);

} // namespace vandrel::test

#endif
