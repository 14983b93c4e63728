/*
 * Holds one process-wide callback in an atomic, so it can be replaced while other threads are
 * tracing.
 */
#include "wrapper/trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace vmime {
namespace wrapper {

namespace {
std::atomic<TraceCallback> g_traceCallback{nullptr};
}

void SetTraceCallback(TraceCallback callback, int /*level*/)
{
    g_traceCallback.store(callback, std::memory_order_relaxed);
}

void Trace(const char* format, ...)
{
    // Loaded once, so that the null check and the call use the same pointer even if the callback
    // changes in between.
    const TraceCallback callback = g_traceCallback.load(std::memory_order_relaxed);
    if (callback == nullptr)
        return;

    char line[kTraceLineLimit + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    line[kTraceLineLimit] = '\0';
    callback(line);
}

} // namespace wrapper
} // namespace vmime
