#ifndef VANDREL_STORAGE_FETCH_LENIENT_READING_H
#define VANDREL_STORAGE_FETCH_LENIENT_READING_H

#include "storage/fetch/email_row.h"
#include "wrapper/email_parser.h"
#include "wrapper/unreadable_message.h"

#include <string>

// Anyone who can send mail to the user can put a message in INBOX, so one message that the
// mail library cannot read whole must not make the mailbox unreadable: its row holds what can
// be read, and row.unread says what could not. Failures of the connection or the server pass
// on as the library throws them.

// Fills the text fields and the date of `row` from `message`: a text in an unknown charset is
// read as UTF-8, invalid bytes become U+FFFD, a header word that cannot be decoded stays as its
// raw text, and a body that the library refuses to parse stays empty.
void read_message_leniently(vmime::wrapper::cEmailParser& message, EmailRow& row);

// The row of the message at `position` whose header the library could not parse.
EmailRow row_of_unreadable_header(int position, const vmime::wrapper::unreadable_message& failure);

// The warning of a row that was not read whole; names the message by its UID column value.
std::string unread_warning(const EmailRow& row);

#endif
