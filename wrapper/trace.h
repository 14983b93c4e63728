#ifndef VANDREL_WRAPPER_TRACE_H
#define VANDREL_WRAPPER_TRACE_H

namespace vmime {
namespace wrapper {

// Receives one finished trace line; the text is valid only during the call.
// May be called from several threads at once.
typedef void (*TraceCallback)(const char* line);

// Longest line a callback receives, in characters; longer lines are cut.
const int kTraceLineLimit = 5000;

// Installs the process-wide trace callback; null switches tracing off.
// The level is accepted for callers that pass one and has no effect.
void SetTraceCallback(TraceCallback callback, int level);

// Formats one line printf-style and hands it to the callback. Without a
// callback nothing is formatted and the arguments are not read.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace wrapper
} // namespace vmime

#endif
