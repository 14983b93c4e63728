#ifndef VANDREL_STORAGE_ROW_FIELDS_H
#define VANDREL_STORAGE_ROW_FIELDS_H

#include "storage/server_headers.h"

#include "storage/fetch/email_row.h"

// Columns of a mailbox table, filled by position: UID, from, to, cc, subject, body, messagedate.
constexpr uint kMailboxColumns = 7;

// Stores the row into the first seven columns of the table's record; the texts are UTF-8 and
// the server converts them into each column's character set.
// REQUIRES: the table has at least kMailboxColumns columns.
void store_row(TABLE* table, const EmailRow& row);

#endif
