// The engine as the server sees it: loading, registration, variables, and what each kind of
// statement does to a table that holds no data of its own.
#include "tests/support/mariadb_server.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace vandrel::test {
namespace {

// ER_NOT_SUPPORTED_YET: how the server reports a rename that the engine refuses (131).
constexpr unsigned kNotSupportedError = 1235;

// One server serves the whole suite, so a test that changes global variables or creates tables has
// to put things back before it ends.
class EngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Env();
        MariaDbOptions options;
        // Off by default in MariaDB, but needed by the test that counts shares through
        // performance_schema.
        options.server_arguments.push_back("--performance-schema=ON");
        server = new MariaDbServer(options);
        server->Query(kCreateEmailTable);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static MariaDbServer* server;
};

MariaDbServer* EngineTest::server = nullptr;

// Uses a server of its own instead of the fixture's, because `load_at_start` has to be false
// before the server starts.
TEST(EngineLoading, InstallSonameAtDefaultSettingsRegistersTheEngine)
{
    MariaDbOptions options;
    options.load_at_start = false;
    MariaDbServer late(options);
    auto rows = late.Query("SELECT SUPPORT, COMMENT FROM information_schema.ENGINES "
                           "WHERE ENGINE = 'Vandrel'");
    // Stops the test here when the engine is not listed, since the next lines read the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "YES");
    EXPECT_EQ(rows[0][1], "Vandrel");
}

TEST_F(EngineTest, PluginLoadAddRegistersTheEngineAsAMaturePlugin)
{
    auto rows = server->Query("SELECT PLUGIN_STATUS, PLUGIN_MATURITY, PLUGIN_DESCRIPTION "
                              "FROM information_schema.PLUGINS WHERE PLUGIN_NAME = 'Vandrel'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (SqlRow{"ACTIVE", "Gamma", "Vandrel"}));
    EXPECT_EQ(server->ErrorLog().find("[ERROR]"), std::string::npos) << server->ErrorLog();
}

TEST_F(EngineTest, StatusVariableReadsTheFixedSentence)
{
    auto rows = server->Query("SHOW STATUS LIKE 'Vandrel_example_func_example'");
    ASSERT_EQ(rows.size(), 1u);
    // These are the default values, so the test relies on ChangedVariablesShowInTheStatusText
    // restoring them on the shared server.
    EXPECT_EQ(rows[0][1], "enum_var is 0, ulong_var is 8, double_var is 8.500000, really");
}

TEST_F(EngineTest, SystemVariablesHaveTheirDefaultsAndLimits)
{
    auto rows = server->Query(
        "SELECT VARIABLE_NAME, DEFAULT_VALUE, NUMERIC_MIN_VALUE, NUMERIC_MAX_VALUE, "
        "ENUM_VALUE_LIST, VARIABLE_SCOPE, READ_ONLY FROM information_schema.SYSTEM_VARIABLES "
        "WHERE VARIABLE_NAME LIKE 'VANDREL\\_%' ORDER BY VARIABLE_NAME");
    std::vector<SqlRow> expected = {
        {"VANDREL_DOUBLE_THDVAR", "8.500000", "0.5", "1000.5", std::nullopt, "SESSION", "NO"},
        {"VANDREL_DOUBLE_VAR", "8.500000", "0.5", "1000.5", std::nullopt, "GLOBAL", "NO"},
        {"VANDREL_ENUM_VAR", "e1", std::nullopt, std::nullopt, "e1,e2", "GLOBAL", "NO"},
        {"VANDREL_MAIL_SERVER", "localhost", std::nullopt, std::nullopt, std::nullopt, "GLOBAL",
         "YES"},
        {"VANDREL_ULONG_VAR", "8", "0", "1000", std::nullopt, "GLOBAL", "NO"},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(EngineTest, ChangedVariablesShowInTheStatusText)
{
    // 1000 is the upper limit of the ulong variable and 0.5 the lower limit of the double, so both
    // ends are shown to be accepted unchanged.
    server->Query("SET GLOBAL vandrel_enum_var = 'e2'; SET GLOBAL vandrel_ulong_var = 1000; "
                  "SET GLOBAL vandrel_double_var = 0.5");
    auto rows = server->Query("SHOW STATUS LIKE 'Vandrel_example_func_example'");
    // Restored before the first check, so that a failing ASSERT cannot leave the changed values to
    // other tests.
    server->Query("SET GLOBAL vandrel_enum_var = 'e1'; SET GLOBAL vandrel_ulong_var = 8; "
                  "SET GLOBAL vandrel_double_var = 8.5");
    ASSERT_EQ(rows.size(), 1u);
    // The enum shows as its index, counted from 0, so 'e2' reads as 1.
    EXPECT_EQ(rows[0][1], "enum_var is 1, ulong_var is 1000, double_var is 0.500000, really");
    // This variable is read-only, so even SET GLOBAL has to fail.
    EXPECT_FALSE(server->Run("SET GLOBAL vandrel_mail_server = 'elsewhere'").ok);
}

TEST_F(EngineTest, InsertsAreAcceptedAndDropped)
{
    // A table of another name is never searched, so no mail server is involved here.
    server->Query("CREATE TABLE d.Other (UID INT, `from` TEXT) ENGINE=Vandrel");
    // The INSERT reports success although nothing is kept; the empty SELECT that follows shows the
    // rows are gone.
    EXPECT_TRUE(server->Run("INSERT INTO d.Other VALUES (1, 'a'), (2, 'b')").ok);
    EXPECT_TRUE(server->Query("SELECT * FROM d.Other").empty());
    server->Query("DROP TABLE d.Other");
}

TEST_F(EngineTest, RenameIsRefusedAndChangesNothing)
{
    server->Query("CREATE TABLE d.Refusing (UID INT, `from` TEXT) ENGINE=Vandrel");
    SqlResult result = server->Run("RENAME TABLE d.Refusing TO d.Renamed");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error_number, kNotSupportedError) << result.error_text;
    // The pattern matches both the old and the new name, so this one query shows that d.Refusing
    // is still there and that d.Renamed was not created.
    EXPECT_EQ(server->Query("SHOW TABLES FROM d LIKE 'Re%'"), (std::vector<SqlRow>{{"Refusing"}}));
    server->Query("DROP TABLE d.Refusing");
}

// The engine can re-create its tables, so the server truncates one by dropping and creating it
// again: the definition comes back as it was, and no row of the engine's is touched.
TEST_F(EngineTest, TruncateRecreatesTheDefinitionAlone)
{
    server->Query("CREATE TABLE d.Kept (UID INT, `from` TEXT) ENGINE=Vandrel");
    const auto definition = server->Query("SHOW CREATE TABLE d.Kept");
    SqlResult result = server->Run("TRUNCATE TABLE d.Kept");
    EXPECT_TRUE(result.ok) << result.error_text;
    EXPECT_EQ(server->Query("SHOW CREATE TABLE d.Kept"), definition);
    EXPECT_TRUE(server->Run("INSERT INTO d.Kept VALUES (1, 'a')").ok);
    EXPECT_TRUE(server->Query("SELECT * FROM d.Kept").empty());
    server->Query("DROP TABLE d.Kept");
}

TEST_F(EngineTest, TablesCannotHaveIndexes)
{
    // The key alone should make this fail: other tests create tables with the same UID column and
    // engine without trouble.
    SqlResult result = server->Run("CREATE TABLE d.Indexed (UID INT, KEY (UID)) ENGINE=Vandrel");
    EXPECT_FALSE(result.ok);
}

TEST_F(EngineTest, ConnectionsOpeningOneTableShareOneShare)
{
    // Each share initialises one instrumented mutex, so the instances count the shares.
    const char* count_shares = "SELECT COUNT(*) FROM performance_schema.mutex_instances "
                               "WHERE NAME = 'wait/synch/mutex/example/Example_share::mutex'";
    server->Query("CREATE TABLE d.Shared (UID INT) ENGINE=Vandrel; "
                  "CREATE TABLE d.Separate (UID INT) ENGINE=Vandrel; FLUSH TABLES");
    // Both sides of a self-join are open at once, so the second handler to open must find the
    // share that the first made; so must a second client while the first holds the table.
    auto first = server->NewClient();
    auto second = server->NewClient();
    first->Query("SELECT * FROM d.Shared a JOIN d.Shared b");
    EXPECT_EQ(server->Query(count_shares)[0][0], "1");
    first->Query("LOCK TABLES d.Shared READ");
    second->Query("SELECT * FROM d.Shared x JOIN d.Shared y JOIN d.Shared z");
    first->Query("UNLOCK TABLES");
    EXPECT_EQ(server->Query(count_shares)[0][0], "1");
    second->Query("SELECT * FROM d.Separate");
    EXPECT_EQ(server->Query(count_shares)[0][0], "2");
    server->Query("DROP TABLE d.Shared, d.Separate");
}

} // namespace
} // namespace vandrel::test
