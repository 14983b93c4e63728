// Runs one statement on a MariaDB server over its socket, reads every row as it arrives and
// prints one JSON line with the wall time of the statement, the rows and the bytes received.
//
// sql_scan SOCKET DATABASE STATEMENT
#include <mysql.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: sql_scan SOCKET DATABASE STATEMENT\n");
        return 2;
    }
    MYSQL* connection = mysql_init(nullptr);
    mysql_options(connection, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(connection, nullptr, "root", nullptr, argv[2], 0, argv[1], 0))
    {
        std::fprintf(stderr, "sql_scan: %s\n", mysql_error(connection));
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    unsigned long long rows = 0, bytes = 0;
    MYSQL_RES* result = nullptr;
    if (mysql_query(connection, argv[3]) != 0 || !(result = mysql_use_result(connection)))
    {
        std::fprintf(stderr, "sql_scan: %s\n", mysql_error(connection));
        return 1;
    }
    const unsigned columns = mysql_num_fields(result);
    while (mysql_fetch_row(result))
    {
        const unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < columns; ++i)
            bytes += lengths[i];
        ++rows;
    }
    const bool failed = mysql_errno(connection) != 0;
    if (failed)
        std::fprintf(stderr, "sql_scan: %s\n", mysql_error(connection));
    mysql_free_result(result);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    mysql_close(connection);
    if (failed)
        return 1;
    std::printf("{\"seconds\": %.6f, \"rows\": %llu, \"bytes\": %llu}\n", elapsed.count(), rows,
                bytes);
    return 0;
}
