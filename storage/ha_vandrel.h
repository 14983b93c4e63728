#ifndef VANDREL_STORAGE_HA_VANDREL_H
#define VANDREL_STORAGE_HA_VANDREL_H

#include "storage/server_headers.h"

#include "storage/fetch/email_row.h"
#include "storage/vandrel_share.h"

#include <string>
#include <vector>

// The table handler of the engine. Its tables hold nothing of their own: a scan reads the
// mailbox, an insert is dropped, every other change is refused.
//
// The server drives a scan as: store_lock, external_lock, info, rnd_init, rnd_next ... until
// HA_ERR_END_OF_FILE, rnd_end; a sort then re-reads rows with rnd_init(false), rnd_pos ...
// rnd_end, and reset ends the statement. All mail traffic happens inside rnd_init(true);
// rnd_next and rnd_pos only copy the gathered rows into the record.
class ha_example final : public handler
{
public:
    ha_example(handlerton* hton, TABLE_SHARE* table_definition);
    ~ha_example() override = default;

    double scan_time() override;
    double read_time(uint index, uint ranges, ha_rows rows) override;
    const char* index_type(uint key_number) override;
    int index_read_map(uchar* buf, const uchar* key, key_part_map keypart_map,
                       enum ha_rkey_function find_flag) override;
    int index_next(uchar* buf) override;
    int index_prev(uchar* buf) override;
    int index_first(uchar* buf) override;
    int index_last(uchar* buf) override;
    int rnd_next(uchar* buf) override;
    int rnd_pos(uchar* buf, uchar* pos) override;
    ha_rows records_in_range(uint inx, const key_range* min_key, const key_range* max_key,
                             page_range* pages) override;
    void position(const uchar* record) override;
    int info(uint flag) override;
    int extra(enum ha_extra_function operation) override;
    const char* table_type() const override;
    ulonglong table_flags() const override;
    ulong index_flags(uint inx, uint part, bool all_parts) const override;
    uint max_supported_record_length() const override;
    uint max_supported_keys() const override;
    uint max_supported_key_parts() const override;
    uint max_supported_key_length() const override;
    THR_LOCK_DATA** store_lock(THD* thd, THR_LOCK_DATA** to, enum thr_lock_type lock_type) override;
    int rename_table(const char* from, const char* to) override;
    int delete_table(const char* name) override;
    int open(const char* name, int mode, uint test_if_locked) override;
    int close() override;
    int rnd_init(bool scan) override;
    int rnd_end() override;
    int reset() override;
    int write_row(const uchar* buf) override;
    int update_row(const uchar* old_data, const uchar* new_data) override;
    int delete_row(const uchar* buf) override;
    int external_lock(THD* thd, int lock_type) override;
    int delete_all_rows() override;
    int truncate() override;
    int create(const char* name, TABLE* form, HA_CREATE_INFO* create_info) override;
    void print_error(int error, myf flags) override;

private:
    // The scan's error, kept until the server reports it through print_error.
    int fail_scan(const std::string& message);

    void warn_of_unread_messages(THD* thd) const;
    Example_share* find_or_create_share();
    bool is_mailbox_table() const;

    std::vector<EmailRow> rows;
    bool rows_gathered = false; // rows holds the statement's scan, which may have found none
    uint32 current_row = 0;
    THR_LOCK_DATA lock;
    Example_share* share = nullptr;
    std::string scan_error;
};

#endif
