#include "wrapper/platform/platform_handler.h"

#include <vmime/platform.hpp>

namespace vmime {
namespace wrapper {

void PreparePlatformHandler()
{
    // The library finds its handler on first use (services, sockets, words, dates all ask for
    // it) and stores it in a static shared_ptr without a lock: threads that make that first use
    // at the same moment all assign it, and the interleaved assignments release one handler
    // twice and keep using the freed one, which corrupts the heap. The library's rule is to
    // install the handler before it is used; a function-local static is initialised exactly
    // once, and every other caller waits until it is.
    static const auto installed = vmime::platform::getHandler();
    (void)installed;
}

} // namespace wrapper
} // namespace vmime
