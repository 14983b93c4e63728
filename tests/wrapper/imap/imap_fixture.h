#ifndef VANDREL_TESTS_WRAPPER_IMAP_IMAP_FIXTURE_H
#define VANDREL_TESTS_WRAPPER_IMAP_IMAP_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "wrapper/email_parser.h"
#include "wrapper/imap.h"

namespace vmime::wrapper::test {

std::wstring Wide(const std::string& ascii);

// A cImap for the Dovecot user on `server`, with the user's password; nothing connected yet.
std::unique_ptr<cImap> NewImap(const std::string& user, int securityMode = kTlsFromStart,
                               const wchar_t* server = L"127.0.0.1", bool allowUntrusted = false);

// FetchMessage, owned by the caller.
std::unique_ptr<cEmailParser> Fetch(cImap& imap, int index);

// Empties the user's INBOX and stores the messages in this order.
void FillMailbox(const std::string& user, const std::vector<std::string>& messages);

// A small message with this subject and body.
std::string SimpleMessage(const std::string& subject, const std::string& body = "text");

// How many lines the user's IMAP clients sent that contain `text` (since ClearRawlog).
int CountClientLines(const std::string& user, const std::string& text);

// Ends every IMAP connection of the user on the server side.
void KickUser(const std::string& user);

// Waits until the server has no session of the user left, so that everything its clients sent
// has been carried out (the library does not wait for the answers to CLOSE and LOGOUT).
void WaitUntilLoggedOut(const std::string& user);

// Dovecot's log lines of the user's logins so far, oldest first.
std::vector<std::string> LoginLines(const std::string& user);

// Waits until Dovecot has logged more than `before` logins of the user; returns the newest.
std::string NextLoginLine(const std::string& user, std::size_t before);

} // namespace vmime::wrapper::test

#endif
