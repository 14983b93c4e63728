#ifndef VANDREL_WRAPPER_PLATFORM_PLATFORM_HANDLER_H
#define VANDREL_WRAPPER_PLATFORM_PLATFORM_HANDLER_H

namespace vmime {
namespace wrapper {

// Makes sure the mail library's process-wide platform handler is installed before the caller
// uses the library. Safe on any thread at any time; the first call installs it, later calls do
// nothing. Every class of the wrapper that reaches the library calls it when it is made; a
// program that starts threads of its own may call it once before them.
void PreparePlatformHandler();

} // namespace wrapper
} // namespace vmime

#endif
