#ifndef VANDREL_STORAGE_FETCH_EMAIL_ROW_H
#define VANDREL_STORAGE_FETCH_EMAIL_ROW_H

#include "storage/search/local_time.h"

#include <cstdint>
#include <string>

// One fetched message as a scan keeps it until the server has read it.
struct EmailRow
{
    int32_t index = -1; // zero-based position in INBOX
    std::string from;   // sender address
    std::string to;     // To addresses joined by ","
    std::string cc;     // Cc addresses joined by ","
    std::string subject;
    std::string body;                       // plain text body
    CalendarTime date{1970, 1, 1, 0, 0, 0}; // the Date field's own time; 1970-01-01 without one
    std::string unread; // what of the message could not be read; "" when all could
};

#endif
