#ifndef VANDREL_TESTS_WRAPPER_POP3SMTP_MAIL_FIXTURE_H
#define VANDREL_TESTS_WRAPPER_POP3SMTP_MAIL_FIXTURE_H

#include <string>

namespace vandrel::test {

// The test servers' address and the root bundle compiled into this test build (it holds the
// test CA).
inline const wchar_t kServer[] = L"127.0.0.1";

// The two mailboxes of these tests; mail to "<user>@localhost" lands in the user's INBOX.
inline const char kUser6[] = "user6";
inline const char kUser7[] = "user7";

std::wstring Wide(const std::string& utf8);

// Waits (up to 30 s) until the user's INBOX holds `count` messages; returns the last count seen.
int WaitForMessageCount(const std::string& user, int count);

// Files written into a new directory, removed with it.
class ScratchFiles
{
public:
    ScratchFiles();
    ~ScratchFiles();
    ScratchFiles(const ScratchFiles&) = delete;
    ScratchFiles& operator=(const ScratchFiles&) = delete;

    // Writes `content` to the file `name` of the directory; returns its full path.
    std::wstring Write(const std::string& name, const std::string& content);

private:
    std::string m_dir;
};

} // namespace vandrel::test

#endif
