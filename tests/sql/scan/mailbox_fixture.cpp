/*
 * Builds the messages of a known mailbox, each paired with the row expected from it, and sets up a
 * server whose table reads that mailbox. The UID in a row is the message's index in the vector,
 * counted from 0, so the vector's order, the order of saving and the expected rows must agree.
 * Tests name messages by that index and RowsAt turns the indexes into rows to compare. The suite's
 * server and messages are static, made once before its tests and freed after them.
 */
#include "tests/sql/scan/mailbox_fixture.h"

#include "tests/support/test_environment.h"

#include <cstdio>

namespace vandrel::test {
namespace {

// Pads with a zero, 3 to "03", so that the same text fits both the Date header and the expected
// datetime.
std::string TwoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Position 5 gives "Weekly report", the header date 06 Jan 2015 10:05:30 and the row date
// 2015-01-06 10:05:30. The day is the position plus one, so positions above 30 would leave
// January.
FixtureMessage PlainMessage(int position)
{
    std::string subject = position % 5 == 0 ? "Weekly report"
                                            : "Message " + std::to_string(position);
    std::string day = TwoDigits(position + 1);
    std::string minute = TwoDigits(position);
    std::string from = "sender" + std::to_string(position) + "@example.org";
    std::string body = "Body of message " + std::to_string(position);
    FixtureMessage message;
    message.raw = "From: Sender " + std::to_string(position) + " <" + from +
                  ">\r\n"
                  "To: user9@localhost\r\n"
                  "Subject: " +
                  subject +
                  "\r\n"
                  "Date: Thu, " +
                  day + " Jan 2015 10:" + minute +
                  ":30 +0100\r\n"
                  "Message-ID: <plain" +
                  std::to_string(position) +
                  "@example.org>\r\n"
                  "MIME-Version: 1.0\r\n"
                  "Content-Type: text/plain; charset=us-ascii\r\n"
                  "\r\n" +
                  body + "\r\n";
    // The row keeps the bare address without the display name, an empty string for the absent Cc,
    // the body's line end, and the header's clock time with its +0100 offset not applied.
    message.row = {std::to_string(position),
                   from,
                   "user9@localhost",
                   "",
                   subject,
                   body + "\r\n",
                   "2015-01-" + day + " 10:" + minute + ":30"};
    return message;
}

} // namespace

std::vector<FixtureMessage> MakeFixtureMailbox()
{
    std::vector<FixtureMessage> messages;
    for (int position = 0; position < 20; ++position)
        messages.push_back(PlainMessage(position));

    // Position 20: display names and the group name Team are dropped, and addresses are joined by
    // a comma without a space. The time stays 23:59:58 on 9 February, though -0800 would make it
    // the 10th in UTC.
    messages.push_back({"From: =?utf-8?B?0JDQvdC90LA=?= <anna@example.ru>\r\n"
                        "To: Ivan <ivan@example.ru>, user9@localhost\r\n"
                        "Cc: Team: one@example.org, two@example.org;\r\n"
                        "Subject: =?utf-8?B?0J/RgNC40LLQtdGCLCDQvNC40YAg4oCTIOadseS6rA==?=\r\n"
                        "Date: Mon, 09 Feb 2015 23:59:58 -0800\r\n"
                        "MIME-Version: 1.0\r\n"
                        "Content-Type: text/plain; charset=utf-8\r\n"
                        "Content-Transfer-Encoding: 8bit\r\n"
                        "\r\n"
                        "Grüße € 東京\r\n",
                        {"20", "anna@example.ru", "ivan@example.ru,user9@localhost",
                         "one@example.org,two@example.org", "Привет, мир – 東京",
                         "Grüße € 東京\r\n", "2015-02-09 23:59:58"}});
    // A missing From is expected as an empty string, a missing Date as the start of 1970.
    messages.push_back({"To: user9@localhost\r\n"
                        "Subject: No date and no sender\r\n"
                        "\r\n"
                        "Anonymous\r\n",
                        {"21", "", "user9@localhost", "", "No date and no sender", "Anonymous\r\n",
                         "1970-01-01 00:00:00"}});
    // With no plain text part the body is expected empty, not as markup.
    messages.push_back(
        {"From: web@example.com\r\n"
         "To: user9@localhost\r\n"
         "Subject: HTML only\r\n"
         "Date: Sun, 01 Mar 2015 12:00:00 +0000\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: text/html; charset=utf-8\r\n"
         "\r\n"
         "<html><body><p>Only HTML</p></body></html>\r\n",
         {"22", "web@example.com", "user9@localhost", "", "HTML only", "", "2015-03-01 12:00:00"}});
    // Covers both encodings of one byte: =E9 in the subject's encoded word and in the
    // quoted-printable body must each come out as é in UTF-8.
    messages.push_back({"From: cafe@example.fr\r\n"
                        "To: user9@localhost\r\n"
                        "Subject: =?iso-8859-1?Q?Caf=E9?=\r\n"
                        "Date: Tue, 31 Mar 2015 07:08:09 +0200\r\n"
                        "MIME-Version: 1.0\r\n"
                        "Content-Type: text/plain; charset=iso-8859-1\r\n"
                        "Content-Transfer-Encoding: quoted-printable\r\n"
                        "\r\n"
                        "Caf=E9 cr=E8me\r\n",
                        {"23", "cafe@example.fr", "user9@localhost", "", "Café", "Café crème\r\n",
                         "2015-03-31 07:08:09"}});
    return messages;
}

// Messages left from an earlier run would shift every position, hence the clearing first.
void LoadMailbox(const std::string& user, const std::vector<FixtureMessage>& messages)
{
    ClearMailbox(user);
    for (const auto& message : messages)
        SaveMessage(user, message.raw);
}

std::vector<SqlRow> RowsAt(const std::vector<FixtureMessage>& messages,
                           const std::vector<int>& positions)
{
    std::vector<SqlRow> rows;
    // An index outside the vector throws from at() instead of reading past its end; a repeated
    // index repeats its row.
    for (int position : positions)
        rows.push_back(messages.at(static_cast<size_t>(position)).row);
    return rows;
}

MariaDbServer* MailboxTableTest::server = nullptr;
std::vector<FixtureMessage>* MailboxTableTest::messages = nullptr;

void MailboxTableTest::SetUpTestSuite()
{
    Env();
    messages = new std::vector<FixtureMessage>(MakeFixtureMailbox());
    // The mailbox is filled before the server starts, so no query can see it half loaded.
    LoadMailbox(kFixtureUser, *messages);
    server = new MariaDbServer();
    server->Query(kCreateEmailTable);
    server->WriteCredentials(kFixtureUser, PasswordOf(kFixtureUser));
}

void MailboxTableTest::TearDownTestSuite()
{
    delete server;
    // Nulled so that another suite built on this class starts from the same state.
    server = nullptr;
    delete messages;
    messages = nullptr;
}

} // namespace vandrel::test
