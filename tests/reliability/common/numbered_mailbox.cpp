/*
 * Builds test messages whose subject, sender, date and body follow from their position alone, so a
 * test can compute what it must read back. Filling a mailbox empties it first, then saves the
 * messages in rising order of position.
 */
#include "tests/reliability/common/numbered_mailbox.h"

#include "tests/support/test_environment.h"

#include <cstdio>

namespace vandrel::test {
namespace {

// Day and hour of the message's date: 2016-01-01 00:00 plus `position` hours.
void DayAndHour(int position, int& day, int& hour)
{
    // Position 42 gives day 2, hour 18. The callers fix the month to January, so positions 0 to
    // 743 (day 31, hour 23) give real dates.
    day = 1 + position / 24;
    hour = position % 24;
}

std::string Body(int position, size_t body_bytes)
{
    const std::string line = "Line of message " + std::to_string(position) +
                             " of the numbered mailbox.\r\n";
    std::string body = line;
    // Only whole lines are added, and one is there even when body_bytes is smaller. For position 7
    // a line has 44 bytes, so a limit of 100 gives two lines, 88 bytes.
    while (body.size() + line.size() <= body_bytes)
        body += line;
    return body;
}

} // namespace

std::string NumberedSubject(int position)
{
    return "Numbered " + std::to_string(position);
}

std::string NumberedSender(int position)
{
    return "sender" + std::to_string(position % 7) + "@example.org";
}

std::string NumberedDate(int position)
{
    int day = 0, hour = 0;
    DayAndHour(position, day, hour);
    char text[32];
    std::snprintf(text, sizeof text, "2016-01-%02d %02d:00:00", day, hour);
    return text;
}

std::string NumberedMessage(int position, size_t body_bytes)
{
    int day = 0, hour = 0;
    DayAndHour(position, day, hour);
    char date[64];
    std::snprintf(date, sizeof date, "%02d Jan 2016 %02d:00:00 +0000", day, hour);
    return "From: Sender <" + NumberedSender(position) +
           ">\r\n"
           "To: reliability@localhost\r\n"
           "Subject: " +
           NumberedSubject(position) +
           "\r\n"
           "Date: " +
           date +
           "\r\n"
           "Message-ID: <numbered" +
           std::to_string(position) +
           "@example.org>\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=us-ascii\r\n"
           "\r\n" +
           Body(position, body_bytes);
}

void FillNumberedMailbox(const std::string& user, int count, size_t body_bytes)
{
    ClearMailbox(user);
    for (int position = 0; position < count; ++position)
        SaveMessage(user, NumberedMessage(position, body_bytes));
}

} // namespace vandrel::test
