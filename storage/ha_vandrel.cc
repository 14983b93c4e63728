#include "storage/ha_vandrel.h"

#include "storage/condition_walk.h"
#include "storage/engine_settings.h"
#include "storage/fetch/lenient_reading.h"
#include "storage/fetch/scan_plan.h"
#include "storage/mailbox/engine_error.h"
#include "storage/row_fields.h"

#include <exception>

namespace {

// The handler's own error code for a failed scan; its text is the kept scan_error.
constexpr int kMailboxError = HA_ERR_LAST + 1;

} // namespace

ha_example::ha_example(handlerton* hton, TABLE_SHARE* table_definition)
    : handler(hton, table_definition)
{
}

Example_share* ha_example::find_or_create_share()
{
    lock_shared_ha_data();
    auto* found = static_cast<Example_share*>(get_ha_share_ptr());
    if (found == nullptr)
    {
        found = new (std::nothrow) Example_share;
        if (found != nullptr)
            set_ha_share_ptr(found);
    }
    unlock_shared_ha_data();
    return found;
}

double ha_example::scan_time()
{
    return static_cast<double>(stats.records + stats.deleted) / 20.0 + 10.0;
}

double ha_example::read_time(uint, uint, ha_rows rows_to_read)
{
    return static_cast<double>(rows_to_read) / 20.0 + 1.0;
}

const char* ha_example::index_type(uint)
{
    return "HASH";
}

int ha_example::index_read_map(uchar*, const uchar*, key_part_map, enum ha_rkey_function)
{
    return HA_ERR_WRONG_COMMAND;
}

int ha_example::index_next(uchar*)
{
    return HA_ERR_WRONG_COMMAND;
}
int ha_example::index_prev(uchar*)
{
    return HA_ERR_WRONG_COMMAND;
}
int ha_example::index_first(uchar*)
{
    return HA_ERR_WRONG_COMMAND;
}
int ha_example::index_last(uchar*)
{
    return HA_ERR_WRONG_COMMAND;
}

ha_rows ha_example::records_in_range(uint, const key_range*, const key_range*, page_range*)
{
    return 10;
}

// A sort re-reads rows by position: the rows of the statement stay in memory, so the position
// of a row is its index among them.
void ha_example::position(const uchar*)
{
    my_store_ptr(ref, ref_length, current_row - 1);
}

int ha_example::rnd_pos(uchar*, uchar* pos)
{
    const my_off_t index = my_get_ptr(pos, ref_length);
    if (index >= rows.size())
        return HA_ERR_END_OF_FILE;
    store_row(table, rows[index]);
    return 0;
}
int ha_example::info(uint)
{
    return 0;
}
int ha_example::extra(enum ha_extra_function)
{
    return 0;
}

// The class name and this table type come from MariaDB's example engine, which the
// handler's shape follows.
const char* ha_example::table_type() const
{
    return "EXAMPLE";
}

ulonglong ha_example::table_flags() const
{
    return HA_BINLOG_STMT_CAPABLE;
}

ulong ha_example::index_flags(uint, uint, bool) const
{
    return 0;
}
uint ha_example::max_supported_record_length() const
{
    return 65535;
}
uint ha_example::max_supported_keys() const
{
    return 0;
}
uint ha_example::max_supported_key_parts() const
{
    return 0;
}
uint ha_example::max_supported_key_length() const
{
    return 0;
}

THR_LOCK_DATA** ha_example::store_lock(THD*, THR_LOCK_DATA** to, enum thr_lock_type lock_type)
{
    if (lock_type != TL_IGNORE && lock.type == TL_UNLOCK)
        lock.type = lock_type;
    *to++ = &lock;
    return to;
}

int ha_example::rename_table(const char*, const char*)
{
    return HA_ERR_WRONG_COMMAND;
}
int ha_example::delete_table(const char*)
{
    return 0;
}

int ha_example::open(const char*, int, uint)
{
    share = find_or_create_share();
    if (share == nullptr)
        return 1;
    thr_lock_data_init(&share->lock, &lock, nullptr);
    return 0;
}

int ha_example::close()
{
    return 0;
}

bool ha_example::is_mailbox_table() const
{
    return my_strcasecmp(system_charset_info, table_share->table_name.str, "Email") == 0;
}

int ha_example::fail_scan(const std::string& message)
{
    rows.clear();
    scan_error = message;
    return kMailboxError;
}

int ha_example::rnd_init(bool scan)
{
    if (!is_mailbox_table())
        return 0;
    current_row = 0;
    // Positioned reads after a sort read the rows of the scan that the sort made; going to
    // the mail server again could bring other messages under the same positions.
    if (!scan && rows_gathered)
        return 0;
    rows.clear();
    rows_gathered = false;
    if (table_share->fields < kMailboxColumns)
        return fail_scan("The mailbox table " + std::string(table_share->table_name.str) +
                         " needs seven columns: UID, from, to, cc, subject, body, messagedate");
    try
    {
        THD* thd = ha_thd();
        CriteriaList criteria = criteria_of_condition(thd, table,
                                                      thd->lex->first_select_lex()->where);
        MailboxAccess access;
        access.host = mail_server_name();
        rows = fetch_rows(criteria, access);
        rows_gathered = true;
        warn_of_unread_messages(thd);
        return 0;
    }
    catch (const std::exception& failure)
    {
        return fail_scan(failure.what());
    }
}

// A message that could not be read whole still gives its row; the statement says which.
void ha_example::warn_of_unread_messages(THD* thd) const
{
    for (const EmailRow& row : rows)
        if (!row.unread.empty())
            push_warning_printf(thd, Sql_condition::WARN_LEVEL_WARN, ER_UNKNOWN_ERROR, "%s",
                                unread_warning(row).c_str());
}

int ha_example::rnd_next(uchar*)
{
    if (current_row >= rows.size())
        return HA_ERR_END_OF_FILE;
    store_row(table, rows[current_row]);
    ++current_row;
    return 0;
}

// The rows outlive the scan until the statement ends (reset), so that a sort can re-read them
// by position; nothing is left for rnd_next.
int ha_example::rnd_end()
{
    current_row = static_cast<uint32>(rows.size());
    return 0;
}

int ha_example::reset()
{
    rows.clear();
    rows_gathered = false;
    current_row = 0;
    return 0;
}

int ha_example::write_row(const uchar*)
{
    return 0;
}
int ha_example::update_row(const uchar*, const uchar*)
{
    return HA_ERR_WRONG_COMMAND;
}
int ha_example::delete_row(const uchar*)
{
    return HA_ERR_WRONG_COMMAND;
}
int ha_example::external_lock(THD*, int)
{
    return 0;
}
int ha_example::delete_all_rows()
{
    return HA_ERR_WRONG_COMMAND;
}
int ha_example::truncate()
{
    return HA_ERR_WRONG_COMMAND;
}
int ha_example::create(const char*, TABLE*, HA_CREATE_INFO*)
{
    return 0;
}

void ha_example::print_error(int error, myf flags)
{
    if (error != kMailboxError)
    {
        handler::print_error(error, flags);
        return;
    }
    // A mail server is the engine's foreign data source; the full text says what failed.
    my_printf_error(ER_CONNECT_TO_FOREIGN_DATA_SOURCE, "%s", flags, scan_error.c_str());
}
