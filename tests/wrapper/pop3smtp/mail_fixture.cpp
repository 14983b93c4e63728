/*
 * Helps the mail tests wait for delivered messages and keep scratch files, which live in a
 * directory of their own until the ScratchFiles object is destroyed.
 */
#include "tests/wrapper/pop3smtp/mail_fixture.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/test_environment.h"
#include "wrapper/text_conversion.h"

namespace vandrel::test {

std::wstring Wide(const std::string& utf8)
{
    return vmime::wrapper::Utf8ToWide(utf8);
}

int WaitForMessageCount(const std::string& user, int count)
{
    int seen = MailboxMessageCount(user);
    // Stops early at `count` or more. After 300 rounds of 100 ms it returns the lower number,
    // leaving the caller to fail.
    for (int attempt = 0; attempt < 300 && seen < count; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen = MailboxMessageCount(user);
    }
    return seen;
}

ScratchFiles::ScratchFiles()
{
    std::string pattern = std::filesystem::temp_directory_path() / "vandrel-mail-XXXXXX";
    // mkdtemp overwrites the X's in place, so the real name is known only afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
    {
        throw std::runtime_error("cannot make a scratch directory");
    }
    m_dir = pattern;
}

ScratchFiles::~ScratchFiles()
{
    std::filesystem::remove_all(m_dir);
}

std::wstring ScratchFiles::Write(const std::string& name, const std::string& content)
{
    const std::string path = m_dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << content;
    return Wide(path);
}

} // namespace vandrel::test
