#ifndef VANDREL_TESTS_SUPPORT_MARIADB_SERVER_H
#define VANDREL_TESTS_SUPPORT_MARIADB_SERVER_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct st_mysql;

namespace vandrel::test {

using SqlRow = std::vector<std::optional<std::string>>;

struct SqlResult
{
    bool ok = false;
    unsigned error_number = 0; // the server's error number when !ok
    std::string error_text;    // the server's message when !ok
    std::vector<SqlRow> rows;  // result rows of the last statement that returned any
};

// One client connection (libmariadb) to a MariaDbServer.
class SqlClient
{
public:
    explicit SqlClient(const std::string& socket_path);
    ~SqlClient();
    SqlClient(const SqlClient&) = delete;
    SqlClient& operator=(const SqlClient&) = delete;

    // Runs one or more statements separated by ";"; the rows are those of the last
    // statement that returned a result set.
    SqlResult Run(const std::string& sql);
    // Runs the statements and fails the current test when one fails.
    std::vector<SqlRow> Query(const std::string& sql);
    // A prepared statement with string parameters (values bound as MYSQL_TYPE_STRING).
    SqlResult RunPrepared(const std::string& sql, const std::vector<std::string>& parameters);

private:
    st_mysql* m_connection;
};

struct MariaDbOptions
{
    // Extra mariadbd options, e.g. "--vandrel-mail-server=127.0.0.1".
    std::vector<std::string> server_arguments = {"--loose-vandrel-mail-server=127.0.0.1"};
    // Load the plugin at start (--plugin-load-add) instead of INSTALL SONAME afterwards.
    bool load_at_start = true;
};

// A throwaway mariadbd with the built plugin in its plugin directory, run in a mount
// namespace of its own in which the system CA bundle is the test trust file, so that the
// engine's libcurl transfers trust the test CA without the machine trusting it.
class MariaDbServer
{
public:
    explicit MariaDbServer(MariaDbOptions options = {});
    ~MariaDbServer();
    MariaDbServer(const MariaDbServer&) = delete;
    MariaDbServer& operator=(const MariaDbServer&) = delete;

    // The connection of the test; others come from NewClient().
    SqlClient& Client() { return *m_client; }
    SqlResult Run(const std::string& sql) { return m_client->Run(sql); }
    std::vector<SqlRow> Query(const std::string& sql) { return m_client->Query(sql); }

    std::unique_ptr<SqlClient> NewClient() const;

    // Writes credentials.txt into the server's working directory (its datadir), mode 600.
    void WriteCredentials(const std::string& user, const std::string& password) const;
    void RemoveCredentials() const;
    std::string DataDir() const { return m_dir + "/data"; }
    std::string SocketPath() const { return m_dir + "/mysql.sock"; }
    std::string ErrorLog() const;
    // True while the server process lives.
    bool Alive() const;
    int Pid() const { return m_pid; }

private:
    void Start(const MariaDbOptions& options);

    std::string m_dir;
    int m_pid = -1;
    std::unique_ptr<SqlClient> m_client;
};

// The statements that make the mailbox table in database d (the README's definition).
extern const char* const kCreateEmailTable;

} // namespace vandrel::test

#endif
