/*
 * Runs a private mariadbd in a temporary directory and talks to it over its Unix socket.
 * MariaDbServer leaves starting and stopping to a script, and connects its own client only once
 * the script has reported success. SqlClient turns libmariadb results into plain SqlResult values:
 * Run and RunPrepared hand a failed statement back as data, for tests that expect an error, while
 * Query records a test failure. A server that does not start ends the process. On destruction the
 * client goes first, then the server, then the directory.
 */
#include "tests/support/mariadb_server.h"

#include "tests/support/run_command.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vandrel::test {

// Several statements in one string, so it needs a connection that allows multiple statements. USE
// affects just the connection that runs it; other clients have to write d.Email. The backticks are
// needed because FROM and TO are reserved words.
const char* const kCreateEmailTable =
    "CREATE DATABASE IF NOT EXISTS d; USE d; "
    "CREATE TABLE Email (UID INT UNSIGNED, `from` TEXT, `to` TEXT, cc TEXT, subject TEXT, "
    "body LONGTEXT, messagedate DATETIME) ENGINE=Vandrel CHARSET=utf8mb4 COLLATE=utf8mb4_bin";

namespace {

// Call this right after the failure, since the next call on the connection replaces the error. The
// result keeps ok false and has no rows.
SqlResult FailedResult(st_mysql* connection)
{
    SqlResult result;
    result.error_number = mysql_errno(connection);
    result.error_text = mysql_error(connection);
    return result;
}

std::vector<SqlRow> FetchRows(MYSQL_RES* result)
{
    std::vector<SqlRow> rows;
    unsigned columns = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result))
    {
        // The lengths belong to the row fetched last and must be read again for each one. They
        // keep values with NUL bytes whole. SQL NULL arrives as a null pointer and becomes
        // nullopt, distinct from an empty string.
        unsigned long* lengths = mysql_fetch_lengths(result);
        SqlRow values;
        for (unsigned i = 0; i < columns; ++i)
            values.push_back(row[i] ? std::optional<std::string>(std::string(row[i], lengths[i]))
                                    : std::nullopt);
        rows.push_back(std::move(values));
    }
    return rows;
}

const std::string kMariaDbScript = std::string(VANDREL_SOURCE_DIR) + "/scripts/mariadb.sh";

} // namespace

SqlClient::SqlClient(const std::string& socket_path) : m_connection(mysql_init(nullptr))
{
    unsigned timeout = 300;
    // Options take effect only when set between mysql_init and mysql_real_connect. The timeout is
    // in seconds.
    mysql_options(m_connection, MYSQL_OPT_READ_TIMEOUT, &timeout);
    mysql_options(m_connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(m_connection, nullptr, "root", nullptr, nullptr, 0, socket_path.c_str(),
                            CLIENT_MULTI_STATEMENTS))
        ADD_FAILURE() << "cannot connect to the test server: " << mysql_error(m_connection);
}

SqlClient::~SqlClient()
{
    mysql_close(m_connection);
}

SqlResult SqlClient::Run(const std::string& sql)
{
    // This reports an error of the first statement only; errors of later ones come from
    // mysql_next_result below. Each result has to be taken before the connection accepts another
    // command.
    if (mysql_real_query(m_connection, sql.data(), sql.size()) != 0)
        return FailedResult(m_connection);
    SqlResult outcome;
    int status = 0;
    do
    {
        if (MYSQL_RES* result = mysql_store_result(m_connection))
        {
            // Each result set replaces the one before: "SELECT 1; SELECT 2; SET @a = 1" leaves the
            // row with 2, because SET returns no result set.
            outcome.rows = FetchRows(result);
            mysql_free_result(result);
        }
        else if (mysql_field_count(m_connection) != 0)
            return FailedResult(m_connection);
        // 0 means another result follows, -1 that there are no more, and a positive value that the
        // next statement failed. In that case the rows gathered so far are dropped with outcome.
        status = mysql_next_result(m_connection);
        if (status > 0)
            return FailedResult(m_connection);
    } while (status == 0);
    outcome.ok = true;
    return outcome;
}

std::vector<SqlRow> SqlClient::Query(const std::string& sql)
{
    SqlResult result = Run(sql);
    // EXPECT_TRUE lets the test go on, so after a failure the caller gets an empty list and should
    // check its size before indexing.
    EXPECT_TRUE(result.ok) << sql << "\n  failed: " << result.error_number << " "
                           << result.error_text;
    return result.rows;
}

SqlResult SqlClient::RunPrepared(const std::string& sql, const std::vector<std::string>& parameters)
{
    MYSQL_STMT* statement = mysql_stmt_init(m_connection);
    // Reads the error before closing the statement, because closing frees the place where it is
    // kept.
    auto fail = [&] {
        SqlResult result;
        result.error_number = mysql_stmt_errno(statement);
        result.error_text = mysql_stmt_error(statement);
        mysql_stmt_close(statement);
        return result;
    };
    if (mysql_stmt_prepare(statement, sql.data(), sql.size()) != 0)
        return fail();
    // libmariadb reads one bind per placeholder, so parameters must hold a string for each "?" in
    // the statement. The binds point into those strings, without a copy, until the execute call is
    // done.
    std::vector<MYSQL_BIND> binds(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        binds[i] = MYSQL_BIND{};
        binds[i].buffer_type = MYSQL_TYPE_STRING;
        binds[i].buffer = const_cast<char*>(parameters[i].data());
        binds[i].buffer_length = parameters[i].size();
    }
    if (mysql_stmt_bind_param(statement, binds.data()) != 0 || mysql_stmt_execute(statement) != 0)
        return fail();
    // The rows come back through the text of the result's metadata-free path: re-read them
    // as strings column by column.
    SqlResult outcome;
    // Null for a statement without a result set, such as an INSERT, which then ends with ok and no
    // rows.
    MYSQL_RES* metadata = mysql_stmt_result_metadata(statement);
    if (metadata != nullptr)
    {
        unsigned columns = mysql_num_fields(metadata);
        std::vector<MYSQL_BIND> results(columns);
        std::vector<std::vector<char>> buffers(columns, std::vector<char>(1 << 20));
        std::vector<unsigned long> lengths(columns);
        std::vector<my_bool> nulls(columns);
        for (unsigned i = 0; i < columns; ++i)
        {
            results[i] = MYSQL_BIND{};
            results[i].buffer_type = MYSQL_TYPE_STRING;
            results[i].buffer = buffers[i].data();
            results[i].buffer_length = buffers[i].size();
            // Each fetch writes the length and the null flag through these pointers, so the
            // vectors get their full size beforehand and must not grow afterwards.
            results[i].length = &lengths[i];
            results[i].is_null = &nulls[i];
        }
        mysql_stmt_bind_result(statement, results.data());
        while (mysql_stmt_fetch(statement) == 0)
        {
            // Values are copied out here because the next fetch overwrites the same buffers.
            SqlRow row;
            for (unsigned i = 0; i < columns; ++i)
                row.push_back(nulls[i] ? std::nullopt
                                       : std::optional<std::string>(
                                             std::string(buffers[i].data(), lengths[i])));
            outcome.rows.push_back(std::move(row));
        }
        mysql_free_result(metadata);
    }
    mysql_stmt_close(statement);
    outcome.ok = true;
    return outcome;
}

MariaDbServer::MariaDbServer(MariaDbOptions options)
{
    char pattern[] = "/tmp/vandrel-mariadb-XXXXXX";
    m_dir = mkdtemp(pattern);
    // SqlClient tries to connect just once, in its constructor, so the server has to be up before
    // NewClient is called.
    Start(options);
    m_client = NewClient();
    if (!options.load_at_start)
        m_client->Query("INSTALL SONAME 'ha_vandrel'");
}

void MariaDbServer::Start(const MariaDbOptions& options)
{
    std::vector<std::string> argv = {kMariaDbScript, "start", m_dir, VANDREL_PLUGIN_DIR,
                                     Env().Pki("trust.crt")};
    if (options.load_at_start)
        argv.push_back("--plugin-load-add=ha_vandrel");
    // The "--loose-" prefix of the default argument makes mariadbd warn about an unknown option
    // instead of refusing to start, which matters when the plugin is installed only later.
    argv.insert(argv.end(), options.server_arguments.begin(), options.server_arguments.end());
    if (RunCommand(argv).exit_code != 0)
    {
        std::fprintf(stderr, "mariadbd did not start\n");
        std::exit(1);
    }
    // If the file cannot be opened, m_pid stays -1 and Alive, finding no such process, returns
    // false.
    std::ifstream pid_file(m_dir + "/server.pid");
    pid_file >> m_pid;
}

MariaDbServer::~MariaDbServer()
{
    m_client.reset();
    RunCommand({kMariaDbScript, "stop", m_dir});
    // With an error_code, remove_all reports file system errors there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

std::unique_ptr<SqlClient> MariaDbServer::NewClient() const
{
    return std::make_unique<SqlClient>(SocketPath());
}

void MariaDbServer::WriteCredentials(const std::string& user, const std::string& password) const
{
    // The inner block closes the stream, so the text is written out before the mode changes.
    std::string path = DataDir() + "/credentials.txt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << user << "\n" << password << "\n";
    }
    chmod(path.c_str(), 0600);
}

void MariaDbServer::RemoveCredentials() const
{
    std::error_code ignored;
    fs::remove(DataDir() + "/credentials.txt", ignored);
}

std::string MariaDbServer::ErrorLog() const
{
    // A log that does not exist reads as an empty string.
    std::ifstream in(m_dir + "/error.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool MariaDbServer::Alive() const
{
    // A server that died stays a zombie for a while: its state tells, not its /proc entry.
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    // "State: S (sleeping)" counts as alive and "State: Z (zombie)" does not. Without a status
    // file the loop reads nothing and the answer is false.
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("State:", 0) == 0)
            return line.find('Z') == std::string::npos;
    return false;
}

} // namespace vandrel::test
