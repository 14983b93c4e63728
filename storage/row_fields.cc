#include "storage/row_fields.h"

namespace {

void mark_written(TABLE* table, Field* field)
{
    // A SELECT marks columns for reading only, and debug builds of the server assert that a stored
    // field is in the write set.
    bitmap_set_bit(table->write_set, field->field_index);
    field->set_notnull();
}

void store_text(Field* field, const std::string& text)
{
    field->store(text.data(), text.size(), &my_charset_utf8mb4_bin);
}

void store_date(Field* field, const CalendarTime& date)
{
    MYSQL_TIME value{};
    value.year = static_cast<unsigned>(date.year);
    value.month = static_cast<unsigned>(date.month);
    value.day = static_cast<unsigned>(date.day);
    value.hour = static_cast<unsigned>(date.hour);
    value.minute = static_cast<unsigned>(date.minute);
    value.second = static_cast<unsigned>(date.second);
    value.time_type = MYSQL_TIMESTAMP_DATE;
    field->store_time(&value);
}

} // namespace

void store_row(TABLE* table, const EmailRow& row)
{
    Field** fields = table->field;
    for (uint column = 0; column < kMailboxColumns; ++column)
        mark_written(table, fields[column]);
    // The true marks the number as unsigned; the position of a fetched message is not negative.
    fields[0]->store(static_cast<longlong>(row.index), true);
    store_text(fields[1], row.from);
    store_text(fields[2], row.to);
    store_text(fields[3], row.cc);
    store_text(fields[4], row.subject);
    store_text(fields[5], row.body);
    store_date(fields[6], row.date);
}
