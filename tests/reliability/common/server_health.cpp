/*
 * Checks how a server came through a fault, as expectations that do not end the test, so one
 * failure does not hide the others. The health check builds on the log filter, which picks
 * suspicious lines by fixed marks.
 */
#include "tests/reliability/common/server_health.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vandrel::test {

std::vector<std::string> ServerLogProblems(const MariaDbServer& server)
{
    std::istringstream log(server.ErrorLog());
    std::vector<std::string> problems;
    std::string line;
    while (std::getline(log, line))
        for (const char* sign : {"[ERROR]", "got signal", "Assertion", "Sanitizer"})
            if (line.find(sign) != std::string::npos)
            {
                // Leaving the loop over the marks after the first hit lists a line with several
                // marks only once.
                problems.push_back(line);
                break;
            }
    return problems;
}

void ExpectMailboxError(const SqlResult& result, const std::string& expected_text,
                        const std::string& password)
{
    EXPECT_FALSE(result.ok);
    // Rows delivered before the failure would count as a wrong result too.
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(result.error_number, kMailboxError) << result.error_text;
    EXPECT_NE(result.error_text.find(expected_text), std::string::npos) << result.error_text;
    EXPECT_EQ(result.error_text.find(password), std::string::npos) << result.error_text;
}

void ExpectHealthyServer(const MariaDbServer& server, const std::string& password)
{
    EXPECT_TRUE(server.Alive());
    // Comparing with an empty list makes a failure print the offending lines.
    EXPECT_EQ(ServerLogProblems(server), std::vector<std::string>{});
    EXPECT_EQ(server.ErrorLog().find(password), std::string::npos);
}

} // namespace vandrel::test
