#ifndef VANDREL_TESTS_RELIABILITY_COMMON_SERVER_HEALTH_H
#define VANDREL_TESTS_RELIABILITY_COMMON_SERVER_HEALTH_H

#include "tests/support/mariadb_server.h"

#include <string>
#include <vector>

namespace vandrel::test {

// The server's number for the engine's failed statements (ER_CONNECT_TO_FOREIGN_DATA_SOURCE).
constexpr unsigned kMailboxError = 1429;

// Lines of the server's error log that tell of trouble: errors, signals, assertions.
std::vector<std::string> ServerLogProblems(const MariaDbServer& server);

// The statement failed with the engine's error, its text holds `expected_text` and not
// `password`.
void ExpectMailboxError(const SqlResult& result, const std::string& expected_text,
                        const std::string& password);

// The server process runs, its log is clean and holds no `password`.
void ExpectHealthyServer(const MariaDbServer& server, const std::string& password);

} // namespace vandrel::test

#endif
