#ifndef VANDREL_STORAGE_EMAIL_ROW_H
#define VANDREL_STORAGE_EMAIL_ROW_H

#include <vmime/dateTime.hpp>

#include <cstdint>
#include <string>

// One fetched message as a scan keeps it until the server has read it.
struct EmailRow
{
    int32_t index = -1;       // zero-based position in INBOX
    std::string from;         // sender address
    std::string to;           // To addresses joined by ","
    std::string cc;           // Cc addresses joined by ","
    std::string subject;
    std::string body;         // plain text body
    vmime::datetime date;     // 1970-01-01 00:00:00 +0000 when the message has no Date field
    std::string unread;       // what of the message could not be read; "" when all could
};

#endif
