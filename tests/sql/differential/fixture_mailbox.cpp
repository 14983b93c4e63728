#include "tests/sql/differential/fixture_mailbox.h"

namespace vandrel::test {
namespace {

struct Headers
{
    std::string from;
    std::string to;
    std::string cc;
    std::string subject; // as written in the header, encoded words included
    std::string date;    // the Date field's text; empty: no Date field
};

std::string PlainMessage(const Headers& headers, const std::string& body)
{
    std::string raw;
    if (!headers.from.empty())
        raw += "From: " + headers.from + "\r\n";
    raw += "To: " + (headers.to.empty() ? std::string("user@localhost") : headers.to) + "\r\n";
    if (!headers.cc.empty())
        raw += "Cc: " + headers.cc + "\r\n";
    if (!headers.subject.empty())
        raw += "Subject: " + headers.subject + "\r\n";
    if (!headers.date.empty())
        raw += "Date: " + headers.date + "\r\n";
    raw += "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n"
           "\r\n" +
           body + "\r\n";
    return raw;
}

std::string AlternativeMessage()
{
    return "From: web@example.com\r\n"
           "To: user@localhost\r\n"
           "Subject: html\r\n"
           "Date: Sun, 01 Mar 2015 12:00:00 +0000\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/alternative; boundary=\"b1\"\r\n"
           "\r\n"
           "--b1\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "\r\n"
           "plain part\r\n"
           "--b1\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "\r\n"
           "<html><body><p>html part</p></body></html>\r\n"
           "--b1--\r\n";
}

} // namespace

std::vector<std::string> DifferentialMailbox()
{
    const Headers headers[] = {
        // Letter case; the first dated ten minutes into a day, an hour that Irish winter time
        // puts on the other side of midnight when read as summer time.
        {"Anna <anna@example.org>", "", "", "hello", "Sat, 10 Jan 2015 00:10:00 +0000"},
        {"BOB@EXAMPLE.COM", "", "", "HELLO", "Fri, 09 Jan 2015 23:59:59 -0800"},
        {"carl@example.org", "", "", "News", "Sat, 10 Jan 2015 00:30:00 +1400"},
        // ß, and what case-insensitive collations hold equal to it.
        {"dora@example.de", "", "", "=?utf-8?B?U3RyYcOfZQ==?=", "Sun, 11 Jan 2015 23:50:00 -1200"},
        {"emil@example.de", "", "", "Strasse", "Mon, 12 Jan 2015 12:00:00 +0100"},
        {"=?utf-8?Q?Ren=C3=A9?= <rene@example.fr>", "", "",
         "=?utf-8?Q?Caf=C3=A9_cr=C3=A8me?=", "Wed, 01 Jul 2015 00:05:00 +0200"},
        {"fred@example.fr", "", "", "Cafe", "Tue, 30 Jun 2015 23:55:00 +0000"},
        // The night a European summer time begins and the one it ends.
        {"gina@example.org", "", "", "lines", "Sun, 29 Mar 2015 01:30:00 +0000"},
        {"hans@example.org", "", "", "=?utf-8?Q?trail_?=", "Sun, 25 Oct 2015 01:30:00 +0100"},
        {"ida@example.org", "", "", "x", "Sat, 20 Dec 2014 12:00:00 +0000"},
        // Subjects that read as numbers.
        {"jan@example.org", "", "", "0", "Thu, 01 Jan 2015 00:00:00 +0000"},
        {"kai@example.org", "", "", "10", "Wed, 31 Dec 2014 23:59:59 +0000"},
        {"lea@example.org", "", "", "1e1", "Thu, 15 Jan 2015 08:00:00 +0000"},
        {"max@example.org", "", "", "007", "Fri, 16 Jan 2015 09:00:00 -0500"},
        // Beyond 2038, beyond 2106, and close to a bound of 2150.
        {"nina@example.org", "", "", "future", "Sun, 01 Jul 2040 12:00:00 +0000"},
        {"otto@example.org", "", "", "far future", "Thu, 01 Jan 2110 12:00:00 +0000"},
        {"paul@example.org", "", "", "next century", "Thu, 31 Dec 2149 23:00:00 +0000"},
        // Dates that every reader reads alike, and those that some do not.
        {"quinn@example.org", "", "", "no date", ""},
        {"rita@example.org", "", "", "iso date", "2015-01-10 10:00:00 +0000"},
        {"sam@example.org", "", "", "bad date", "yesterday"},
        {"tom@example.org", "", "", "two digit year", "Sat, 10 Jan 15 10:00:00 GMT"},
        // Address lists, and a group.
        {"uma@example.org", "Ivan <ivan@example.ru>, bob@example.com",
         "Team: one@example.org, two@example.org;", "team", "Mon, 02 Feb 2015 10:00:00 +0000"},
        // No subject, and a blank in front of one.
        {"vera@example.org", "", "", "", "Tue, 03 Feb 2015 10:00:00 +0000"},
        {"walt@example.org", "", "", "=?utf-8?Q?_lead?=", "Wed, 04 Feb 2015 10:00:00 +0000"},
    };
    const char* const bodies[] = {
        "hello body",
        "HELLO BODY",
        "news body",
        "Straße body",
        "Strasse body",
        "café body",
        "cafe body",
        "lines body",
        "trail body ",
        "x",
        "0",
        "10",
        "1e1",
        "007",
        "future body",
        "far body",
        "century body",
        "no date body",
        "iso body",
        "bad body",
        "two digit body",
        "team body",
        "empty subject body",
        "lead body",
    };
    std::vector<std::string> messages;
    for (size_t i = 0; i < std::size(headers); ++i)
        messages.push_back(PlainMessage(headers[i], bodies[i]));
    messages.push_back(AlternativeMessage());
    return messages;
}

std::vector<std::string> ManySameMessages(int count)
{
    std::vector<std::string> messages;
    for (int i = 0; i < count; ++i)
    {
        const bool odd = i % 2 == 1;
        messages.push_back(PlainMessage({"many@example.org", "", "", "same",
                                         odd ? "Fri, 01 Jan 2016 10:00:00 +0000"
                                             : "Wed, 01 Jan 2014 10:00:00 +0000"},
                                        odd ? "odd" : "even"));
    }
    return messages;
}

} // namespace vandrel::test
