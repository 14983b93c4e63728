#ifndef VANDREL_STORAGE_MAILBOX_MAILBOX_ACCESS_H
#define VANDREL_STORAGE_MAILBOX_MAILBOX_ACCESS_H

#include "storage/mailbox/credentials.h"

#include <string>

// Where a search reaches the mailbox: INBOX of `host` over IMAPS (port 993), logged in with the
// credentials file.
struct MailboxAccess
{
    std::string host = "localhost";
    std::string credentials_file = kCredentialsFile;
    // PEM file of the certificate authorities to trust; empty keeps libcurl's own trust store,
    // which is what the server uses. Tests name their own CA here.
    std::string ca_file;
    // The longest a transfer waits for its connection (TCP, TLS handshake, greeting, login),
    // as long as a connection of the mail library waits for a silent server.
    long connect_limit_seconds = 30;
    // The longest it waits for the answer to one command: a search of a large mailbox takes long.
    long answer_limit_seconds = 120;
};

#endif
