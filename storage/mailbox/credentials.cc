#include "storage/mailbox/credentials.h"

#include "storage/mailbox/engine_error.h"
#include "storage/mailbox/utf8_to_utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line holds at most this many bytes, its line feed included.
constexpr size_t kLineLimit = 99;

template <typename Text>
void wipe(Text& text)
{
    explicit_bzero(text.data(), text.size() * sizeof(typename Text::value_type));
}

// Text read from the file, wiped however the reading ends.
struct FileText
{
    std::string text;
    ~FileText() { wipe(text); }
};

// `path` as the messages show it: relative names with the working directory in front.
std::string shown_name(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return "'" + path + "'";
    char directory[4096];
    if (getcwd(directory, sizeof directory) == nullptr)
        return "'" + path + "'";
    return "'" + std::string(directory) + "/" + path + "'";
}

[[noreturn]] void fail(const std::string& path, const std::string& problem)
{
    throw EngineError("credentials file " + shown_name(path) + " " + problem);
}

class OpenFile
{
public:
    explicit OpenFile(const std::string& path)
        : descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const int descriptor;
};

// Reads the whole file into `content`, refused unless only its owner may read and write it.
void read_private_file(const std::string& path, std::string& content)
{
    OpenFile file(path);
    if (file.descriptor < 0)
        fail(path, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat status
    {
    };
    if (::fstat(file.descriptor, &status) != 0)
        fail(path, std::string("cannot be examined: ") + std::strerror(errno));
    if ((status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
        fail(path, "may be read or written by group or others; restrict it with chmod 600");
    char block[4096];
    for (;;)
    {
        const ssize_t count = ::read(file.descriptor, block, sizeof block);
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(path, std::string("cannot be read: ") + std::strerror(errno));
        content.append(block, static_cast<size_t>(count));
        explicit_bzero(block, sizeof block);
    }
}

// Removes the CR of every CR LF, as reading a text file in text mode does.
void drop_carriage_returns(std::string& text)
{
    size_t kept = 0;
    for (size_t at = 0; at < text.size(); ++at)
        if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n'))
            text[kept++] = text[at];
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(kept), text.end(), '\0');
    text.resize(kept);
}

// Reads the next line from `at` into `line` (at most kLineLimit bytes; its line feed and anything
// from a NUL on left out); false at the end of the text.
bool next_line(const std::string& text, size_t& at, std::string& line)
{
    if (at >= text.size())
        return false;
    const size_t line_feed = text.find('\n', at);
    const size_t end = std::min({line_feed == std::string::npos ? text.size() : line_feed + 1,
                                 at + kLineLimit, text.size()});
    const size_t stop = std::min({line_feed, text.find('\0', at), end});
    line.assign(text, at, stop - at);
    at = end;
    return true;
}

void require_utf8(const std::string& path, const std::string& text)
{
    auto units = utf8_to_utf16(text);
    if (!units)
        fail(path, "is not UTF-8 text");
    wipe(*units);
}

} // namespace

Credentials::~Credentials()
{
    wipe(password);
}

WideCredentials::~WideCredentials()
{
    wipe(password);
}

Credentials read_credentials(const std::string& path)
{
    Credentials credentials;
    FileText content;
    read_private_file(path, content.text);
    drop_carriage_returns(content.text);
    size_t at = 0;
    if (!next_line(content.text, at, credentials.user))
        fail(path, "is empty; line 1 must hold the user name, line 2 the password");
    if (!next_line(content.text, at, credentials.password))
        fail(path, "has no second line; line 2 must hold the password");
    require_utf8(path, credentials.user);
    require_utf8(path, credentials.password);
    return credentials;
}

WideCredentials read_credentials_wide(const std::string& path)
{
    const Credentials narrow = read_credentials(path);
    WideCredentials wide;
    wide.user = *utf8_to_utf16(narrow.user);
    wide.password = *utf8_to_utf16(narrow.password);
    return wide;
}
