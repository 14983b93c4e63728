#ifndef VANDREL_TESTS_SQL_SCAN_MAILBOX_FIXTURE_H
#define VANDREL_TESTS_SQL_SCAN_MAILBOX_FIXTURE_H

#include "tests/support/mariadb_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel::test {

// One message of the fixture mailbox: its raw text and the row the engine must make of it.
struct FixtureMessage
{
    std::string raw;
    SqlRow row; // UID, from, to, cc, subject, body, messagedate as the server shows them
};

// A few dozen messages with known headers and bodies: plain ones with dates in January 2015
// (every fifth titled "Weekly report"), then two To addresses and a Cc with a subject and body
// outside Latin-1, one without Date and From, one HTML-only, and one in ISO-8859-1.
std::vector<FixtureMessage> MakeFixtureMailbox();

// Puts the messages into the user's emptied INBOX, in order.
void LoadMailbox(const std::string& user, const std::vector<FixtureMessage>& messages);

// The expected rows of the given positions, in the given order.
std::vector<SqlRow> RowsAt(const std::vector<FixtureMessage>& messages,
                           const std::vector<int>& positions);

// The Dovecot user whose INBOX holds the fixture mailbox.
constexpr const char* kFixtureUser = "user9";

// A suite's server with the Email table over the fixture mailbox of kFixtureUser, logged in
// with that user's credentials.
class MailboxTableTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static MariaDbServer* server;
    static std::vector<FixtureMessage>* messages;
};

} // namespace vandrel::test

#endif
