#ifndef VANDREL_TESTS_SQL_DIFFERENTIAL_DIFFERENTIAL_CHECK_H
#define VANDREL_TESTS_SQL_DIFFERENTIAL_DIFFERENTIAL_CHECK_H

#include "tests/support/mariadb_server.h"

#include <string>

namespace vandrel::test {

// A mailbox table to check: database `database` of a server holds `Email` over some mail
// server's INBOX and `copy`, an ordinary table made from its rows.
struct CheckTarget
{
    std::string label; // mail server, collation and zone, as mismatches name them
    std::string database;
};

// What one condition showed: `compared` is false when SQL itself refused the condition on
// both tables alike (nothing to compare); `mismatch` is empty when the rows agreed.
struct CheckOutcome
{
    bool compared = true;
    std::string mismatch;
};

// Runs WHERE p, WHERE NOT (p) and WHERE (p) IS NULL on Email and on its copy: each pair must
// give the same rows, and the three Email results together must be the whole folder, each
// message in exactly one of them.
CheckOutcome CheckCondition(SqlClient& client, const CheckTarget& target,
                            const std::string& condition);

// Only WHERE p on both tables, for mailboxes too large to read whole three times.
CheckOutcome CheckRows(SqlClient& client, const CheckTarget& target, const std::string& condition);

// The same for a prepared SELECT whose WHERE `condition` holds one "?", executed with the SQL
// expression `parameter` (so that its type is the expression's, a number for 0).
CheckOutcome CheckPrepared(SqlClient& client, const CheckTarget& target,
                           const std::string& condition, const std::string& parameter);

} // namespace vandrel::test

#endif
