#ifndef VANDREL_TESTS_RELIABILITY_COMMON_NUMBERED_MAILBOX_H
#define VANDREL_TESTS_RELIABILITY_COMMON_NUMBERED_MAILBOX_H

#include <string>
#include <vector>

namespace vandrel::test {

// Message `position` of a numbered mailbox: subject "Numbered <position>", sender
// "sender<position % 7>@example.org", a body of about `body_bytes` bytes that names the
// position, dated 2016-01-01 plus `position` hours (UTC).
std::string NumberedMessage(int position, size_t body_bytes);

// The subject, sender and date (as the server shows a DATETIME) of that message.
std::string NumberedSubject(int position);
std::string NumberedSender(int position);
std::string NumberedDate(int position);

// Empties the user's INBOX and stores messages 0 to count - 1 in order.
void FillNumberedMailbox(const std::string& user, int count, size_t body_bytes);

} // namespace vandrel::test

#endif
