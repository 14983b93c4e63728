/*
 * Gives a test its own mailbox login: a MailboxAccess whose credentials file sits in a fresh
 * temporary directory for as long as the object lives.
 */
#include "tests/storage/search/test_mailbox_access.h"

#include "tests/support/test_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace vandrel::test {

TestMailboxAccess::TestMailboxAccess(const std::string& user)
{
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char pattern[] = "/tmp/vandrel-access-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no temporary directory for the credentials file");
    m_directory = pattern;
    m_access.host = "localhost";
    m_access.credentials_file = m_directory + "/credentials.txt";
    m_access.ca_file = Env().CaFile();
    WriteCredentials(user, PasswordOf(user));
}

TestMailboxAccess::~TestMailboxAccess()
{
    // rmdir removes only an empty directory, so the file has to go first.
    RemoveCredentials();
    rmdir(m_directory.c_str());
}

void TestMailboxAccess::WriteCredentials(const std::string& user, const std::string& password) const
{
    std::ofstream(m_access.credentials_file, std::ios::binary | std::ios::trunc)
        << user << "\n"
        << password << "\n";
    chmod(m_access.credentials_file.c_str(), 0600);
}

void TestMailboxAccess::RemoveCredentials() const
{
    unlink(m_access.credentials_file.c_str());
}

} // namespace vandrel::test
