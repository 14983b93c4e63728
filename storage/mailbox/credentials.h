#ifndef VANDREL_STORAGE_MAILBOX_CREDENTIALS_H
#define VANDREL_STORAGE_MAILBOX_CREDENTIALS_H

#include <string>

// The mailbox's login: line 1 of the file is the user name, line 2 the password, both UTF-8.
// Relative names are taken from the server's working directory, its data directory.
constexpr const char* kCredentialsFile = "credentials.txt";

// User name and password as UTF-8 bytes; the password is wiped when the record goes.
struct Credentials
{
    std::string user;
    std::string password;
    ~Credentials();
};

// The same login as UTF-16 code units, one per wide character.
struct WideCredentials
{
    std::wstring user;
    std::wstring password;
    ~WideCredentials();
};

// Reads the first two lines of the file at `path`. CR LF counts as LF; the line feed is not
// kept; a line longer than 99 bytes is cut there and its rest is read as the next line.
// Throws EngineError, naming the file, when it cannot be opened or read, when group or others
// may read or write it, when it has no second line, or when its text is not UTF-8.
Credentials read_credentials(const std::string& path = kCredentialsFile);

// The same file, read by the same rules, as UTF-16: both logins get the same characters.
WideCredentials read_credentials_wide(const std::string& path = kCredentialsFile);

#endif
