#ifndef VANDREL_TESTS_STORAGE_SEARCH_TEST_MAILBOX_ACCESS_H
#define VANDREL_TESTS_STORAGE_SEARCH_TEST_MAILBOX_ACCESS_H

#include "storage/mailbox/engine_error.h"
#include "storage/mailbox/mailbox_access.h"

#include <gtest/gtest.h>

#include <string>

namespace vandrel::test {

// How the engine reaches the test Dovecot's INBOX of `user` on localhost: the login in a
// credentials file (mode 600) of a directory of its own, the test CA for the search's transfers.
// Removes the file and the directory when it ends.
class TestMailboxAccess
{
public:
    explicit TestMailboxAccess(const std::string& user);
    ~TestMailboxAccess();
    TestMailboxAccess(const TestMailboxAccess&) = delete;
    TestMailboxAccess& operator=(const TestMailboxAccess&) = delete;

    const MailboxAccess& Access() const { return m_access; }
    // Replaces the login that the file holds.
    void WriteCredentials(const std::string& user, const std::string& password) const;
    void RemoveCredentials() const;

private:
    std::string m_directory;
    MailboxAccess m_access;
};

// The text of the EngineError that `run` throws; fails the test when it throws none.
template <typename Run>
std::string EngineFailure(Run run)
{
    try
    {
        run();
    }
    catch (const EngineError& error)
    {
        return error.what();
    }
    ADD_FAILURE() << "no EngineError";
    return "";
}

} // namespace vandrel::test

#endif
