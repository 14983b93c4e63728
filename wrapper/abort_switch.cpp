/*
 * Holds one flag for the whole process; once set it cancels later transfers too, until
 * SetAbortFlag(false) clears it.
 */
#include "wrapper/abort_switch.h"

#include <atomic>

#include <vmime/exception.hpp>

namespace vmime {
namespace wrapper {

namespace {
std::atomic<bool> g_abortFlag{false};
}

void SetAbortFlag(bool value)
{
    // Relaxed order suffices because no other data is published through the flag.
    g_abortFlag.store(value, std::memory_order_relaxed);
}

void AbortOperations()
{
    SetAbortFlag(true);
}

bool IsAbortRequested()
{
    return g_abortFlag.load(std::memory_order_relaxed);
}

void ThrowIfAborted()
{
    if (IsAbortRequested())
        throw vmime::exceptions::operation_cancelled();
}

} // namespace wrapper
} // namespace vmime
