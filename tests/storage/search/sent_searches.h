#ifndef VANDREL_TESTS_STORAGE_SEARCH_SENT_SEARCHES_H
#define VANDREL_TESTS_STORAGE_SEARCH_SENT_SEARCHES_H

#include <string>
#include <vector>

namespace vandrel::test {

// What the IMAP clients of `user` sent since the last ClearRawlog, one entry per command line
// without timestamp and tag ("SELECT INBOX", "SEARCH SUBJECT \"x\"", ...), sessions in order.
// A continuation line (a SASL response: one word on its own) is left out; an empty line stays.
std::vector<std::string> SentCommands(const std::string& user);

// The searches among them, as the criteria made them: "SEARCH" and the keys, without the
// "UID" form and the range of UIDs ("UID SEARCH UID 1:9 SUBJECT \"x\"" reads
// "SEARCH SUBJECT \"x\""). Waits until `expected_count` are recorded (the server writes a
// session's record as it ends) or a few seconds have passed.
std::vector<std::string> SentSearches(const std::string& user, size_t expected_count);

// Number of sessions that opened INBOX.
size_t InboxSessions(const std::string& user);

// The words of a command: atoms, and quoted strings with their escapes undone, marked by a
// leading '"' so that a quoted word never reads as a key.
std::vector<std::string> ImapWords(const std::string& command);

// The commands among SentCommands whose verb is none that the engine's search transfers and
// mailbox connections send: what a value smuggled into a command line would add.
std::vector<std::string> ForeignCommands(const std::string& user);

} // namespace vandrel::test

#endif
