#ifndef VANDREL_STORAGE_ENGINE_SETTINGS_H
#define VANDREL_STORAGE_ENGINE_SETTINGS_H

// Host name of the IMAP server behind the Email table: the search transfers and the fetching
// connection both go there, so the positions one finds are the positions the other fetches.
// Read-only while the server runs (option --vandrel-mail-server).
const char* mail_server_name();

#endif
