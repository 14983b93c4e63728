// The mailbox password never reaches what the database server shows or logs: not the errors of
// statements that fail on it (a wrong password, a credentials file the engine refuses), not
// their warnings, not the server's error log.
#include "tests/reliability/common/server_health.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vandrel::test {
namespace {

const char* const kUser = "user11";

struct CredentialsCase
{
    const char* what;
    std::string file;     // the credentials file's content
    std::string password; // what must not show
};

TEST(SqlSecrets, NoErrorWarningOrLogLineHoldsThePassword)
{
    Env();
    MariaDbServer server;
    server.Query(kCreateEmailTable);
    const std::string wrong = "Wr0ng pa$$word 'with' \"quotes\" and \\ of some length";
    const CredentialsCase cases[] = {
        {"right password", std::string(kUser) + "\n" + PasswordOf(kUser) + "\n", PasswordOf(kUser)},
        {"wrong password", std::string(kUser) + "\n" + wrong + "\n", wrong},
        {"password that is not UTF-8", std::string(kUser) + "\n" + wrong + "\xff\n", wrong},
        {"password without a user", "\n" + wrong + "\n", wrong},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.what);
        const std::string path = server.DataDir() + "/credentials.txt";
        server.WriteCredentials("", "");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << test.file;
        for (const char* sql : {"SELECT * FROM d.Email", "SELECT * FROM d.Email WHERE UID = 0",
                                "SELECT * FROM d.Email WHERE subject = 'x'"})
        {
            const SqlResult result = server.Run(sql);
            EXPECT_EQ(result.error_text.find(test.password), std::string::npos)
                << result.error_text;
            for (const auto& warning : server.Query("SHOW WARNINGS"))
                for (const auto& value : warning)
                    EXPECT_EQ(value.value_or("").find(test.password), std::string::npos);
        }
        ExpectHealthyServer(server, test.password);
    }
}

} // namespace
} // namespace vandrel::test
