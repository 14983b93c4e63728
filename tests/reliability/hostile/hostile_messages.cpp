/*
 * Builds the messages that the hostile tests read back and stores them in a user's mailbox. Small
 * helpers assemble raw text with CRLF line ends around a shared header, and HostileMessages lists
 * the results with what a reader must find in each. StoreHostileMessages then empties the mailbox
 * and saves them in list order. The tests rely on that order: an entry's position in the vector is
 * the index the library fetches by and the UID the engine is asked for.
 */
#include "tests/reliability/hostile/hostile_messages.h"

#include "tests/support/test_environment.h"

namespace vandrel::test {
namespace {

// Plain cuts the Date line out by searching from "Date:" up to "MIME-Version:", so those two
// fields must stay next to each other in this order. There is no blank line at the end, because
// callers append more fields.
const std::string kHeader = "From: Hostile <hostile@example.org>\r\n"
                            "To: user12@localhost\r\n"
                            "Date: Mon, 05 Jan 2015 09:30:00 +0000\r\n"
                            "MIME-Version: 1.0\r\n";

// kHeader, a subject of the message's name and `fields`, which may bring a Date of their own.
HostileMessage Plain(const std::string& name, const std::string& fields, const std::string& body,
                     const std::string& body_holds, bool may_be_refused = false)
{
    std::string header = kHeader;
    // Only a Date at the very start of `fields` counts. With "Date: 1 Jan -5 00:00:00 -0000" the
    // 2015 line is removed, so the odd date is the message's only one and a reader cannot fall
    // back on a good one.
    if (fields.rfind("Date:", 0) == 0)
        header.erase(header.find("Date:"), header.find("MIME-Version:") - header.find("Date:"));
    // `fields` must be empty or end in CRLF, so that the CRLF after it makes the blank line that
    // closes the header. The name doubles as the expected subject and so has to be text that fits
    // a header line unencoded.
    return {name,           header + "Subject: " + name + "\r\n" + fields + "\r\n" + body,
            name,           body_holds,
            may_be_refused, ""};
}

// `depth` multiparts, each the only part of the one around it, with a text part innermost.
std::string Nested(int depth)
{
    // One string grows at its end and the other at its front, so the boundaries close in the
    // reverse of the order they open. Depth 2 opens level0, level1 and closes level1, level0.
    std::string opening, closing;
    for (int level = 0; level < depth; ++level)
    {
        const std::string boundary = "level" + std::to_string(level);
        // The blank line ends the header of this level and the delimiter starts its single part,
        // so the Content-Type added next, by the following level or by the text part, becomes that
        // part's header.
        opening += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" +
                   boundary + "\r\n";
        closing = "\r\n--" + boundary + "--\r\n" + closing;
    }
    return opening + "Content-Type: text/plain\r\n\r\ninnermost text\r\n" + closing;
}

// Does not go through Plain: Nested starts with a Content-Type field that belongs to the message
// header and brings its own blank line.
HostileMessage NestedMessage(int depth, bool may_be_refused)
{
    // The engine test looks up "nested 31 levels deep" by this exact wording, so a change here
    // must be made there too.
    const std::string name = "nested " + std::to_string(depth) + " levels deep";
    // A message nested too deep to parse gives no body.
    return {name,           kHeader + "Subject: " + name + "\r\n" + Nested(depth),
            name,           may_be_refused ? "" : "innermost text",
            may_be_refused, ""};
}

// With a text set, the engine test wants exactly one warning for the message, holding the text
// exactly once. Without one, it wants some warning if the message may be refused, and otherwise
// checks nothing about warnings.
HostileMessage Warns(HostileMessage message, const std::string& warning_holds)
{
    message.warning_holds = warning_holds;
    return message;
}

// Encodes whole groups of three bytes only, so no "=" padding is needed and a remainder is
// dropped: 50 << 20 is 52428800 bytes, which gives 17476266 groups, or 52428798 decoded bytes.
std::string Base64Of(size_t bytes)
{
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve(bytes / 3 * 4 + bytes / 57 * 2 + 8);
    for (size_t group = 0; group < bytes / 3; ++group)
    {
        // A fixed pattern instead of real data, the same on each run: group 0 takes digits 0, 13,
        // 26 and 39, "ANan", and group 1 gives "HUhu".
        for (int digit = 0; digit < 4; ++digit)
            encoded += kDigits[(group * 7 + static_cast<size_t>(digit) * 13) % 64];
        // 19 groups are 76 characters, the longest line MIME allows for base64, and hold the 57
        // bytes that the reserve above divides by.
        if (group % 19 == 18)
            encoded += "\r\n";
    }
    // Ends a last, shorter line, so that the boundary the caller appends starts on a line of its
    // own.
    return encoded + "\r\n";
}

HostileMessage LargeAttachment(size_t bytes)
{
    // The shift turns bytes into whole megabytes, so 50 << 20 is named "attachment of 50 MB".
    const std::string name = "attachment of " + std::to_string(bytes >> 20) + " MB";
    return Plain(
        name, "Content-Type: multipart/mixed; boundary=\"outer\"\r\n",
        "--outer\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nsee the attachment\r\n"
        "--outer\r\nContent-Type: application/octet-stream; name=\"big.bin\"\r\n"
        "Content-Disposition: attachment; filename=\"big.bin\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
            Base64Of(bytes) + "--outer--\r\n",
        "see the attachment");
}

std::string ManyAddresses(int count)
{
    std::string field = "To: ";
    for (int i = 0; i < count; ++i)
        field += (i ? ",\r\n " : "") + std::string("person") + std::to_string(i) + "@example.org";
    return field + "\r\n";
}

} // namespace

std::vector<HostileMessage> HostileMessages()
{
    // The length is given because a string built from the bare literal would stop at the NUL and
    // be empty.
    const std::string nul("\0", 1);
    return {
        {"empty message", "", "", "", false, ""},
        {"header only, no line end", "Subject: header only", "header only", "", false, ""},
        NestedMessage(20, false),
        NestedMessage(31, false),
        Warns(NestedMessage(1000, true), "nests its parts more than 32 levels"),
        Warns(NestedMessage(30000, true), "nests its parts more than 32 levels"),
        {"1 MB header line", kHeader + "Subject: " + std::string(1 << 20, 'h') + "\r\n\r\nbody\r\n",
         std::string(1 << 20, 'h'), "body", false, ""},
        Plain("1 MB body line", "Content-Type: text/plain\r\n", std::string(1 << 20, 'b') + "\r\n",
              std::string(1000, 'b')),
        Warns(Plain("unknown charset", "Content-Type: text/plain; charset=x-no-such-charset-42\r\n",
                    "text in no charset\r\n", "text in no charset", true),
              "body is in the unknown charset x-no-such-charset-42"),
        Warns(
            {"unknown charset in an encoded word",
             kHeader +
                 "Subject: =?x-no-such-charset?Q?abc?=\r\nContent-Type: text/plain\r\n\r\nbody\r\n",
             "abc", "body", true, ""},
            "subject holds a word in the unknown charset x-no-such-charset"),
        Warns(Plain("unknown charset in a Cc name",
                    "Cc: =?x-cc-charset?Q?Carla?= <carla@example.org>\r\n", "body\r\n", "body"),
              "Cc field holds a word in the unknown charset x-cc-charset"),
        Warns(
            Plain(
                "unknown charset in the plain alternative",
                "Content-Type: multipart/alternative; boundary=\"alt\"\r\n",
                "--alt\r\nContent-Type: text/plain; charset=x-alt-charset\r\n\r\nplain words\r\n"
                "--alt\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>html words</p>\r\n--alt--\r\n",
                "plain words", true),
            "body is in the unknown charset x-alt-charset"),
        Warns(Plain("UTF-8 that is Latin-1",
                    "Content-Type: text/plain; charset=utf-8\r\n"
                    "Content-Transfer-Encoding: 8bit\r\n",
                    "Gr\xfc\xdf"
                    "e und Caf\xe9\r\n",
                    "Gr\xef\xbf\xbd\xef\xbf\xbd"
                    "e und Caf\xef\xbf\xbd"),
              "body holds bytes that are not utf-8"),
        Warns(Plain("ASCII with 8-bit bytes", "Content-Type: text/plain; charset=us-ascii\r\n",
                    "caf\xe9 \xff\xfe\r\n", "caf"),
              "body holds bytes that are not us-ascii"),
        Plain("UTF-16 of odd length", "Content-Type: text/plain; charset=utf-16\r\n", "abc\r\n", "",
              true),
        Warns(Plain("ISO-2022-JP with broken escapes",
                    "Content-Type: text/plain; charset=iso-2022-jp\r\n",
                    "\x1b$B\x1b(\x1b$\x7f\x80 text\r\n", ""),
              "body holds bytes that are not iso-2022-jp"),
        Plain("broken base64", "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n",
              "SGVsbG8g!!!d29y*bGQ=\r\n====\r\nQQ\r\nA\r\n", ""),
        Plain("base64 without padding",
              "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n",
              "SGVsbG8gd29ybGQ\r\n", "Hello"),
        Plain("broken quoted-printable",
              "Content-Type: text/plain\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n",
              "a=ZZb=\r\n=4\r\nc=\r\n=", ""),
        Plain("unknown transfer encoding",
              "Content-Type: text/plain\r\n"
              "Content-Transfer-Encoding: x-unheard-of\r\n",
              "plain words\r\n", "plain words"),
        Plain("NUL bytes in the body", "Content-Type: text/plain\r\n",
              "before" + nul + "after" + nul + nul + "\r\n", "before"),
        {"NUL bytes in the header",
         kHeader + "Subject: nul" + nul + "subject\r\nX-Nul: " + nul + "\r\n\r\nbody\r\n", "",
         "body", false, ""},
        LargeAttachment(50 << 20),
        Plain("multipart without boundary", "Content-Type: multipart/mixed\r\n",
              "--guess\r\nContent-Type: text/plain\r\n\r\nguessed part\r\n--guess--\r\n", ""),
        Plain("multipart whose boundary never comes",
              "Content-Type: multipart/mixed; boundary=\"never\"\r\n",
              "--almost\r\nContent-Type: text/plain\r\n\r\nno boundary\r\n", ""),
        Warns(Plain("multipart guessed from blanks", "Content-Type: multipart/alternative\r\n",
                    "--" + std::string(300, ' ') +
                        "x\r\nContent-Type: text/plain\r\n\r\npadded\r\n",
                    "", true),
              "body cannot be read"),
        Plain("date that is no date", "Date: the day after tomorrow\r\n", "body\r\n", "body"),
        Plain("date out of every range", "Date: Mon, 99 Foo 99999 99:99:99 +9999\r\n", "body\r\n",
              "body"),
        Plain("negative year", "Date: 1 Jan -5 00:00:00 -0000\r\n", "body\r\n", "body"),
        Plain("ten thousand recipients", ManyAddresses(10000), "body\r\n", "body"),
        Plain(
            "ten thousand header fields",
            [] {
                std::string fields;
                // Gives X-Field-0 to X-Field-9999, all different names, each line closed by CRLF
                // as Plain needs.
                for (int i = 0; i < 10000; ++i)
                    fields += "X-Field-" + std::to_string(i) + ": value\r\n";
                return fields;
            }(),
            "body\r\n", "body"),
        Plain("broken encoded words",
              "Content-Type: text/plain\r\nX-Note: =?utf-8?B?####?= =?utf-8?Q?=ZZ?= =?\r\n",
              "body\r\n", "body"),
        {"broken encoded subject",
         kHeader + "Subject: =?utf-8?B?8J+YgA?= =?utf-8?Q?=E2=82?= =?"
                   "?=\r\n\r\nbody\r\n",
         "", "body", false, "subject holds bytes that are not utf-8 (replaced by U+FFFD)"},
        Warns({"encoded words the parser splits wrongly",
               kHeader + "Subject: =??B?R3 ?==??B?R3?=\r\n\r\nbody\r\n", "", "", true, ""},
              "header cannot be parsed"),
        Warns(Plain("a part header the parser splits wrongly",
                    "Content-Type: multipart/mixed; boundary=\"b\"\r\n",
                    "--b\r\nContent-Description: =??B?R3 ?==??B?R3?=\r\n\r\npart\r\n--b--\r\n", "",
                    true),
              "body cannot be read"),
        Plain("embedded message/rfc822 of garbage",
              "Content-Type: multipart/mixed; boundary=\"b\"\r\n",
              "--b\r\nContent-Type: message/rfc822\r\n\r\n\xff\xfe garbage \x01\x02\r\n--b--\r\n",
              ""),
        Plain(
            "binary noise", "Content-Type: text/plain\r\n",
            [] {
                std::string noise;
                // As 131 is odd, each run of 256 bytes holds every byte value once, starting 7,
                // 138, 13. NUL, bare CR and bare LF are among them, but no CRLF pair, since 13 is
                // followed by 144.
                for (int i = 0; i < 65536; ++i)
                    noise += static_cast<char>((i * 131 + 7) % 256);
                return noise;
            }(),
            ""),
    };
}

void StoreHostileMessages(const std::string& user, const std::vector<HostileMessage>& messages)
{
    // Leftover messages would shift the positions and break the library test's check that the
    // mailbox count equals the list size.
    ClearMailbox(user);
    for (const auto& message : messages)
        SaveMessage(user, message.raw);
}

} // namespace vandrel::test
