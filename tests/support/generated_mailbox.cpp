/*
 * Builds a Maildir directly on disk, without the mail server taking part. WriteGeneratedMailbox
 * removes the old tree, makes the directories, writes one file per message and ends with the
 * dovecot-uidlist that ties each file name to its UID. Subject, date, recipient and file name
 * follow from the position alone, so tests can work out what a message holds. The process must be
 * allowed to give files to the mail user, or the first chown throws.
 */
#include "tests/support/generated_mailbox.h"

#include "tests/support/test_environment.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vandrel::test {
namespace {

// The mail files' owner, as in the Dovecot passwd file.
constexpr uid_t kMailUser = 8;

std::string GeneratedMessage(int position)
{
    const bool even = position % 2 == 0;
    const char* date = even ? "Fri, 01 Jan 2016 12:00:00 +0000" : "Fri, 01 Jan 2010 12:00:00 +0000";
    const char* to = even ? "even@example.org" : "odd@example.org";
    return "From: generator@example.org\r\nTo: " + std::string(to) +
           "\r\nSubject: " + GeneratedSubject(position) + "\r\nDate: " + date +
           "\r\nMessage-ID: <generated" + std::to_string(position) +
           "@example.org>\r\n\r\nMessage " + std::to_string(position) + "\r\n";
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Flushing before the check brings out errors of buffered writes too; a file that did not open
    // also ends here.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
    if (chown(path.c_str(), kMailUser, kMailUser) != 0)
        throw std::runtime_error("cannot hand " + path.string() + " to the mail user");
}

} // namespace

std::string GeneratedSubject(int position)
{
    return "Generated " + std::to_string(position);
}

void WriteGeneratedMailbox(const std::string& user, int count, uint32_t first_uid)
{
    const fs::path maildir = Env().Dir() + "/mail/" + user + "/Maildir";
    fs::remove_all(maildir);
    // V is the UIDVALIDITY and N the next free UID. For first_uid 4290000001 and 20000 messages
    // the line reads "3 V1700000001 N4290020001". The sum is made in 64 bits because it can pass
    // the 32-bit limit.
    std::string uidlist = "3 V" + std::to_string(1700000000 + first_uid % 1000) + " N" +
                          std::to_string(static_cast<uint64_t>(first_uid) + count) + "\n";
    for (const char* sub : {"", "/cur", "/new", "/tmp"})
    {
        fs::create_directories(maildir.string() + sub);
        if (chown((maildir.string() + sub).c_str(), kMailUser, kMailUser) != 0)
            throw std::runtime_error("cannot hand " + maildir.string() + " to the mail user");
    }
    for (int position = 0; position < count; ++position)
    {
        // The text comes first because its size in bytes becomes part of the file name.
        const std::string message = GeneratedMessage(position);
        // Names sort in position order; Dovecot reads the size from S=.
        const std::string base = std::to_string(1600000000 + position) + ".M" +
                                 std::to_string(position) +
                                 "P1.generated,S=" + std::to_string(message.size());
        // The suffix ":2," is the Maildir flag field, here with no flags set. The UID list names
        // the file without it, since the suffix changes with the flags.
        Write(maildir / "cur" / (base + ":2,"), message);
        uidlist += std::to_string(first_uid + static_cast<uint32_t>(position)) + " :" + base + "\n";
    }
    Write(maildir / "dovecot-uidlist", uidlist);
}

} // namespace vandrel::test
