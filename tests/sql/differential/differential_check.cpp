/*
 * Runs the same condition on the tables Email and copy of one database and reports the rows in
 * which they differ, with copy as the reference. CheckCondition and CheckRows both go through
 * Check, which runs every form on both tables first, then compares the sorted results and, when
 * there are several forms, also tests that they split the folder. CheckPrepared follows a path of
 * its own through a prepared statement. Rows are compared as whole values, so every column in
 * kColumns takes part.
 */
#include "tests/sql/differential/differential_check.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace vandrel::test {
namespace {

// The columns of SELECT *, in the README's order, named so that a reordered table reads alike.
const char* const kColumns = "UID, `from`, `to`, cc, subject, body, messagedate";

// NULL is written without quotes, which tells it apart from the text 'NULL'. The limit applies
// before line breaks are escaped, so the result can be longer than `longest`.
std::string Shown(const std::optional<std::string>& value, size_t longest = 40)
{
    if (!value)
        return "NULL";
    std::string text = value->substr(0, longest);
    std::string shown = "'";
    for (char c : text)
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
    return shown + (value->size() > longest ? "...'" : "'");
}

std::string RowText(const SqlRow& row)
{
    // The indexes follow the order of kColumns: 0 is UID, 1 `from`, 4 subject and 6 messagedate. A
    // change to that list must be carried over here.
    return "UID " + row.at(0).value_or("NULL") + " from " + Shown(row.at(1)) + " subject " +
           Shown(row.at(4)) + " date " + row.at(6).value_or("NULL");
}

// The queries have no ORDER BY, so the server may return rows in any order; sorting makes results
// comparable and gives Without the order it needs. The parameter is a copy, so the caller's rows
// stay as they were.
std::vector<SqlRow> Sorted(std::vector<SqlRow> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows of `first` that `second` lacks (as multisets).
std::vector<SqlRow> Without(const std::vector<SqlRow>& first, const std::vector<SqlRow>& second)
{
    std::vector<SqlRow> difference;
    // Both inputs must already be sorted. Repeats are counted: a row three times in `first` and
    // once in `second` comes out twice.
    std::set_difference(first.begin(), first.end(), second.begin(), second.end(),
                        std::back_inserter(difference));
    return difference;
}

// Lists the rows; a long list is shown by its first rows, the rest counted.
void ListRows(std::ostringstream& report, const char* heading, const std::vector<SqlRow>& rows)
{
    constexpr size_t kShown = 12;
    if (rows.empty())
        return;
    report << "    " << heading << " (" << rows.size() << "):\n";
    for (size_t i = 0; i < rows.size() && i < kShown; ++i)
        report << "      " << RowText(rows[i]) << "\n";
    if (rows.size() > kShown)
        report << "      ... and " << rows.size() - kShown << " more\n";
}

struct Form
{
    std::string name; // how the report shows it
    SqlResult email;
    SqlResult copy;
};

// Compares one form's two results; appends what differs to the report.
void CompareForm(const Form& form, std::ostringstream& report)
{
    // When only one side succeeded there are no two row sets to compare, so the errors are
    // reported and the rows left alone.
    if (form.email.ok != form.copy.ok)
    {
        report << "  " << form.name << ": Email "
               << (form.email.ok ? "succeeded" : "failed: " + form.email.error_text) << ", copy "
               << (form.copy.ok ? "succeeded" : "failed: " + form.copy.error_text) << "\n";
        return;
    }
    const auto email = Sorted(form.email.rows);
    const auto copy = Sorted(form.copy.rows);
    if (email == copy)
        return;
    report << "  " << form.name << ": " << email.size() << " rows from Email, " << copy.size()
           << " from the copy\n";
    // Both directions are needed because equal counts can hide a difference: a row with one
    // altered column appears once in each list.
    ListRows(report, "missing from Email", Without(copy, email));
    ListRows(report, "only in Email", Without(email, copy));
}

// Every row of the folder must come from exactly one of the three forms.
void CheckPartition(const std::vector<Form>& forms, const std::vector<SqlRow>& folder,
                    std::ostringstream& report)
{
    // For any row a condition is true, false or NULL, and each of the three forms selects one of
    // these cases, so every row should be counted once. The whole row is the key, which relies on
    // the folder's rows being distinct: two identical rows would be counted together as 2.
    std::map<SqlRow, int> seen;
    for (const auto& form : forms)
        for (const auto& row : form.email.rows)
            ++seen[row];
    std::vector<std::string> wrong;
    for (const auto& row : folder)
        if (seen[row] != 1)
            wrong.push_back(RowText(row) + ": in " + std::to_string(seen[row]) + " of them");
    if (wrong.empty())
        return;
    report << "  p, NOT (p) and (p) IS NULL on Email do not split the folder:\n";
    for (const auto& line : wrong)
        report << "      " << line << "\n";
}

CheckOutcome Check(SqlClient& client, const CheckTarget& target, const std::string& shown,
                   const std::vector<std::pair<std::string, std::string>>& forms_sql)
{
    std::vector<Form> forms;
    bool refused_alike = false;
    for (const auto& [name, where] : forms_sql)
    {
        Form form{name, {}, {}};
        form.email = client.Run("SELECT " + std::string(kColumns) + " FROM " + target.database +
                                ".Email WHERE " + where);
        form.copy = client.Run("SELECT " + std::string(kColumns) + " FROM " + target.database +
                               ".copy WHERE " + where);
        // A single form that both tables refuse with the same error number is enough to end the
        // check without a report, whatever the other forms gave.
        refused_alike = refused_alike || (!form.email.ok && !form.copy.ok &&
                                          form.email.error_number == form.copy.error_number);
        forms.push_back(std::move(form));
    }
    if (refused_alike)
        return {false, ""};
    std::ostringstream report;
    for (const auto& form : forms)
        CompareForm(form, report);
    // With a single form there is nothing to split, and the extra query is saved. The folder's
    // rows come from the copy, not from Email, so a row that Email loses in all three forms is
    // still noticed.
    if (forms.size() > 1)
    {
        const SqlResult folder =
            client.Run("SELECT " + std::string(kColumns) + " FROM " + target.database + ".copy");
        CheckPartition(forms, folder.rows, report);
    }
    if (report.str().empty())
        return {};
    return {true, "[" + target.label + "] WHERE " + shown + "\n" + report.str()};
}

} // namespace

CheckOutcome CheckCondition(SqlClient& client, const CheckTarget& target,
                            const std::string& condition)
{
    // The parentheses matter because a condition may have a connective at its top: NOT a OR b
    // would negate a alone, while NOT (a OR b) negates the whole.
    return Check(client, target, condition,
                 {{"WHERE p", condition},
                  {"WHERE NOT (p)", "NOT (" + condition + ")"},
                  {"WHERE (p) IS NULL", "(" + condition + ") IS NULL"}});
}

CheckOutcome CheckRows(SqlClient& client, const CheckTarget& target, const std::string& condition)
{
    // One form only, so rows are compared but no partition is tested.
    return Check(client, target, condition, {{"WHERE p", condition}});
}

CheckOutcome CheckPrepared(SqlClient& client, const CheckTarget& target,
                           const std::string& condition, const std::string& parameter)
{
    // `condition` holds the placeholder and `parameter` is pasted as it stands after USING. Unlike
    // in Check, an error is reported even when both tables fail alike.
    std::ostringstream report;
    std::vector<SqlRow> results[2];
    const char* const tables[] = {"Email", "copy"};
    for (int i = 0; i < 2; ++i)
    {
        const std::string statement = "SELECT " + std::string(kColumns) + " FROM " +
                                      target.database + "." + tables[i] + " WHERE " + condition;
        // The statement itself becomes a string literal inside PREPARE, so its quotes are doubled:
        // cc = 'x' is sent as cc = ''x''.
        std::string quoted;
        for (char c : statement)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        // Both passes can share the name `checked`, since a PREPARE under a name already in use
        // replaces the earlier statement.
        const SqlResult result = client.Run("PREPARE checked FROM '" + quoted +
                                            "'; EXECUTE checked USING " + parameter +
                                            "; DEALLOCATE PREPARE checked");
        if (!result.ok)
            report << "  " << tables[i] << " failed: " << result.error_text << "\n";
        results[i] = Sorted(result.rows);
    }
    // Rows are compared only if both statements ran; otherwise the report already holds the error,
    // and the failed side's rows would look like differences.
    if (report.str().empty() && results[0] != results[1])
    {
        report << "  " << results[0].size() << " rows from Email, " << results[1].size()
               << " from the copy\n";
        ListRows(report, "missing from Email", Without(results[1], results[0]));
        ListRows(report, "only in Email", Without(results[0], results[1]));
    }
    if (report.str().empty())
        return {};
    return {true, "[" + target.label + "] prepared WHERE " + condition + " USING " + parameter +
                      "\n" + report.str()};
}

} // namespace vandrel::test
