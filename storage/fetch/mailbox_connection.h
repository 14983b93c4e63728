#ifndef VANDREL_STORAGE_FETCH_MAILBOX_CONNECTION_H
#define VANDREL_STORAGE_FETCH_MAILBOX_CONNECTION_H

#include "storage/mailbox/mailbox_access.h"
#include "wrapper/imap.h"

#include <memory>
#include <string>

// Surname of the sample credentials; a user name holding it was never filled in.
constexpr const char* kPlaceholderSurname = "exampleton";

// The engine's trace callback: the running engine logs nothing.
void ignore_trace(const char* line);

// A connection to the mailbox with INBOX open for reading and writing: TLS from the start on
// the protocol's port, the server's certificate checked against the compiled-in roots, logged
// in with the credentials file. The caller ends it with Close.
// Throws EngineError saying what failed (credentials, connection, certificate, login, folder);
// the text never holds the password.
std::unique_ptr<vmime::wrapper::cImap> open_mailbox(const MailboxAccess& access);

#endif
