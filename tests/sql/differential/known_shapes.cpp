#include "tests/sql/differential/known_shapes.h"

namespace vandrel::test {

const std::vector<KnownShape>& KnownShapes()
{
    static const std::vector<KnownShape> shapes = {
        // A text column compared with a number is compared as numbers.
        {"number against text", "subject = 0"},
        {"number against text", "subject IN ('x', 0)"},
        {"number against text", "subject = 'x' OR subject = 0"},
        {"number against text", "body = 10"},
        {"number against text", "subject = 10 AND messagedate < '2015-06-01'"},
        {"number against UID", "UID = '1e1'"},
        {"number against UID", "UID = '3.0'"},
        {"number against UID", "UID = 3.5"},
        {"number against UID", "UID IN ('1e1', 3)"},
        // PAD SPACE: trailing blanks do not count.
        {"trailing blanks", "subject = 'hello '"},
        {"trailing blanks", "subject = 'trail '"},
        {"trailing blanks", "subject = 'trail'"},
        {"trailing blanks", "subject IN ('x ', 'lines  ')"},
        {"trailing blanks", "`from` = 'anna@example.org '"},
        {"trailing blanks", "subject = ' lead'"},
        {"trailing blanks", "subject = ' '"},
        {"trailing blanks", "subject = ''"},
        // What the comparison's collation holds equal, the mail server may not.
        {"collation in the AND fold",
         "subject IN ('hello', 'News') AND subject IN ('HELLO', 'News')"},
        {"collation in the AND fold", "subject = 'hello' AND subject = 'HELLO'"},
        {"collation in the OR fold", "subject = 'hello' OR subject = 'HELLO'"},
        {"collation", "subject = 'Strase'"},
        {"collation", "subject = 'Strasse'"},
        {"collation", "subject = 'Straße'"},
        {"collation", "subject = 'Cafe creme'"},
        {"collation", "subject = 'cafe'"},
        {"collation", "body = 'cafe body'"},
        {"collation", "`from` = 'rene@example.fr'"},
        {"collation", "subject = 'Strasse' COLLATE utf8mb4_unicode_ci"},
        {"collation", "subject = 'Cafe creme' COLLATE utf8mb4_unicode_ci"},
        {"collation", "subject = 'HELLO' COLLATE utf8mb4_bin"},
        {"collation", "subject = 'hello' COLLATE utf8mb4_general_ci"},
        {"collation", "BINARY subject = 'hello'"},
        {"collation", "subject = 'hello ' COLLATE utf8mb4_nopad_bin"},
        // Date bounds past 2106 in the folds.
        {"date bounds past 2106", "subject = 'future' AND messagedate < '2150-01-01'"},
        {"date bounds past 2106", "subject = 'next century' AND messagedate < '2150-01-01'"},
        {"date bounds past 2106",
         "subject = 'far future' AND messagedate BETWEEN '2015-01-01' AND '2120-12-31'"},
        {"date bounds past 2106", "subject = 'far future' AND messagedate > '2106-02-07'"},
        // Zero months and days.
        {"zero date parts", "messagedate < '2015-00-15'"},
        {"zero date parts", "messagedate <= '2015-00-00'"},
        {"zero date parts", "messagedate > '2015-01-00'"},
        {"zero date parts", "messagedate BETWEEN '2014-12-01' AND '2015-00-00'"},
        // Local time of the server (a zone whose daylight saving is negative).
        {"local zone", "messagedate <= '2015-01-10 00:30:00'"},
        {"local zone", "messagedate = '2015-01-10 00:10:00'"},
        {"local zone", "messagedate >= '2015-01-10 00:20:00' AND messagedate < '2015-01-11'"},
        {"local zone", "messagedate = '2015-03-29 01:30:00'"},
        {"local zone", "messagedate = '2015-10-25 01:30:00'"},
        {"local zone", "messagedate BETWEEN '2015-06-30 23:00:00' AND '2015-07-01 00:10:00'"},
        // Day edges in zones far apart.
        {"day edges", "messagedate = '2015-01-09 23:59:59'"},
        {"day edges", "messagedate = '2015-01-11 23:50:00'"},
        {"day edges", "messagedate >= '2015-01-10' AND messagedate < '2015-01-11'"},
        {"day edges", "messagedate = '2015-01-01'"},
        {"day edges", "messagedate < '2015-01-01'"},
        // Long To and Cc values.
        {"long address lists", "`to` = REPEAT('a@x,', 20000)"},
        {"long address lists", "cc = REPEAT('a@x,', 20000)"},
        {"address lists", "`to` = 'ivan@example.ru,bob@example.com'"},
        {"address lists", "cc = 'one@example.org,two@example.org'"},
        {"address lists", "`to` IN ('bob@example.com', 'ivan@example.ru,bob@example.com')"},
        // No Date, or one that a reader may not understand.
        {"no Date header", "messagedate < '2015-01-01'"},
        {"no Date header", "messagedate = '1970-01-01'"},
        {"no Date header", "messagedate <= '1970-01-01 00:00:00'"},
        {"no Date header", "messagedate BETWEEN '1970-01-01' AND '1970-01-02'"},
        {"no Date header", "subject = 'no date' AND messagedate < '2000-01-01'"},
        {"unreadable Date", "subject = 'bad date' AND messagedate < '2015-01-01'"},
        {"unreadable Date", "messagedate = '2015-01-10 10:00:00'"},
        {"unreadable Date",
         "subject IN ('iso date', 'two digit year') AND messagedate < '2016-01-01'"},
        // Both servers take a Date from 2106-02-07 on for an early one (Dovecot modulo 2^32
        // seconds): no SENTSINCE finds it.
        {"server dates past 2106", "messagedate >= '2015-01-01'"},
        {"server dates past 2106", "messagedate = '2110-01-01 12:00:00'"},
        {"server dates past 2106", "messagedate > '2106-02-07'"},
        {"server dates past 2106", "messagedate BETWEEN '2100-01-01' AND '2200-01-01'"},
        {"server dates past 2106", "NOT (messagedate < '2015-03-29 01:30:00')"},
        // A Date that the server cannot read but our parser reads as some other date.
        {"Date read otherwise", "subject = 'iso date' AND messagedate > '2015-01-01'"},
        {"Date read otherwise", "messagedate BETWEEN '2015-00-15' AND '2040-06-01'"},
        // A missing bound is wider than any date.
        {"no bound in the OR fold", "messagedate < '2040-06-01' OR subject = 'future'"},
        {"no bound in the OR fold", "messagedate > '2015-06-01' OR subject = 'x'"},
        {"no bound in the OR fold", "subject = 'far future' OR messagedate < '2015-01-01'"},
        // The pass a shape takes must bring the rows of every part of it.
        {"pass", "UID = 3 OR subject = 'lines'"},
        {"pass", "UID = 3 AND subject = 'Straße'"},
        {"pass", "UID IN (3, 7)"},
        {"pass", "UID = 3 OR UID = 7"},
        {"pass", "UID = 3 OR messagedate > '2040-01-01'"},
        {"pass", "(UID = 3 OR subject = 'lines') AND messagedate > '2015-01-01'"},
        {"pass", "UID = 3 + 4"},
        {"pass", "UID = 25"},
        {"pass", "UID = 24"},
        {"pass", "subject = 'x' OR UID > 20"},
        {"pass", "subject = 'x' AND NOT (body = 'y')"},
        {"pass", "subject LIKE 'hel%' OR subject = 'x'"},
        {"pass", "subject = 'html' AND body = 'plain part\\r\\n'"},
    };
    return shapes;
}

const std::vector<PreparedShape>& PreparedShapes()
{
    static const std::vector<PreparedShape> shapes = {
        {"number against text", "subject = ?", "0"},
        {"number against text", "subject = ?", "10"},
        {"number against UID", "UID = ?", "'1e1'"},
        {"number against UID", "UID = ?", "3.0"},
        {"trailing blanks", "subject = ?", "'trail '"},
        {"date", "messagedate < ?", "'2150-01-01'"},
        {"date", "messagedate <= ?", "'2015-00-00'"},
    };
    return shapes;
}

const std::vector<KnownShape>& ReorderedShapes()
{
    static const std::vector<KnownShape> shapes = {
        // Declared UID, subject, from, to, cc, ...: subject holds the sender, `from` the To
        // addresses, `to` the Cc addresses and cc the subject.
        {"columns by position", "subject = 'anna@example.org'"},
        {"columns by position", "cc = 'hello'"},
        {"columns by position", "cc IN ('hello', 'News')"},
        {"columns by position", "`from` = 'ivan@example.ru,bob@example.com'"},
        {"columns by position", "`to` = 'one@example.org,two@example.org'"},
        {"columns by position", "subject = 'anna@example.org' OR cc = 'News'"},
        {"columns by position", "messagedate < '2015-01-01'"},
        {"columns by position", "UID = 3"},
    };
    return shapes;
}

} // namespace vandrel::test
