#ifndef VANDREL_TESTS_WRAPPER_CORE_TRACE_CAPTURE_H
#define VANDREL_TESTS_WRAPPER_CORE_TRACE_CAPTURE_H

#include <string>
#include <vector>

namespace vandrel::test {

// Collects every trace line of the process while it lives (installs the trace callback,
// removes it again at the end). One at a time.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> Lines() const;
    // The lines that begin with `prefix`.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
    // True when some line contains `text`.
    bool AnyLineContains(const std::string& text) const;
    void Clear();
};

} // namespace vandrel::test

#endif
