/*
 * Gathers trace lines in a list shared by the whole process, because the trace callback is a plain
 * function that knows no object. A mutex guards the list, and readers work on a copy.
 */
#include "tests/wrapper/core/trace_capture.h"

#include <mutex>

#include "wrapper/trace.h"

namespace vandrel::test {

namespace {

std::mutex g_linesLock;
std::vector<std::string> g_lines;

void CollectLine(const char* line)
{
    std::lock_guard<std::mutex> hold(g_linesLock);
    g_lines.emplace_back(line);
}

} // namespace

TraceCapture::TraceCapture()
{
    // Emptied before the callback is installed, so lines from an earlier capture cannot show up in
    // this one.
    Clear();
    vmime::wrapper::SetTraceCallback(&CollectLine, 3);
}

TraceCapture::~TraceCapture()
{
    vmime::wrapper::SetTraceCallback(nullptr, 0);
}

std::vector<std::string> TraceCapture::Lines() const
{
    std::lock_guard<std::mutex> hold(g_linesLock);
    return g_lines;
}

std::vector<std::string> TraceCapture::LinesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> matching;
    // Lines() holds the lock only while copying, so the search runs without it. A line shorter
    // than the prefix compares unequal and is left out.
    for (const std::string& line : Lines())
        if (line.compare(0, prefix.size(), prefix) == 0)
            matching.push_back(line);
    return matching;
}

bool TraceCapture::AnyLineContains(const std::string& text) const
{
    for (const std::string& line : Lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void TraceCapture::Clear()
{
    std::lock_guard<std::mutex> hold(g_linesLock);
    g_lines.clear();
}

} // namespace vandrel::test
