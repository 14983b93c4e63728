// Both readers of the credentials file over any file content: a login or the engine's error,
// and the same characters from both.
#include "fuzz/fuzz_input.h"
#include "storage/mailbox/credentials.h"
#include "storage/mailbox/engine_error.h"
#include "storage/mailbox/utf8_to_utf16.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A private file that holds the input of the current run; it goes when the program ends.
const std::string& InputFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/vandrel-fuzz-credentials-XXXXXX";
        const int descriptor = ::mkstemp(name);
        if (descriptor < 0)
            std::abort();
        ::close(descriptor);
        return std::string(name);
    }();
    static const bool removed_at_exit = std::atexit([] { ::unlink(InputFile().c_str()); }) == 0;
    (void)removed_at_exit;
    return path;
}

void Write(const std::string& content)
{
    const int descriptor = ::open(InputFile().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0 ||
        ::write(descriptor, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
        std::abort();
    ::close(descriptor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Write(vandrel::fuzz::Bytes(data, size));
    try
    {
        const Credentials narrow = read_credentials(InputFile());
        const WideCredentials wide = read_credentials_wide(InputFile());
        if (utf8_to_utf16(narrow.user) != wide.user ||
            utf8_to_utf16(narrow.password) != wide.password)
            std::abort();
        if (narrow.user.find('\n') != std::string::npos ||
            narrow.password.find('\n') != std::string::npos)
            std::abort();
    }
    catch (const EngineError&)
    {
        // Empty, one line only, or not UTF-8.
    }
    return 0;
}
