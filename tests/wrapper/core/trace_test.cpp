/*
 * Checks the trace function's length limit, its formatting and its behaviour without a callback,
 * then the abort flag that turns into an exception. The callback and the flag are both state of
 * the whole process, so each test that sets one puts it back before it ends.
 */
#include <string>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>

#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/abort_switch.h"
#include "wrapper/trace.h"

namespace {

using namespace vmime::wrapper;
using vandrel::test::TraceCapture;

struct LineLengthCase
{
    size_t written;
    size_t received;
};

TEST(TraceTest, LinesAreCutAfterTheLimit)
{
    // A line of 5000 characters arrives whole; from 5001 on the rest is dropped, with nothing
    // added to mark the cut.
    const LineLengthCase cases[] = {{0, 0}, {4999, 4999}, {5000, 5000}, {5001, 5000}, {6000, 5000}};
    for (const LineLengthCase& lengthCase : cases)
    {
        TraceCapture capture;
        const std::string line(lengthCase.written, 'x');
        Trace("%s", line.c_str());
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0], std::string(lengthCase.received, 'x')) << lengthCase.written;
    }
}

TEST(TraceTest, FormatsLikePrintf)
{
    TraceCapture capture;
    Trace("%s Message transfer %d%%", "IMAP", 42);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"IMAP Message transfer 42%"});
}

TEST(TraceTest, WithoutCallbackNothingIsFormatted)
{
    {
        TraceCapture capture;
    } // leaves no callback behind
    // An argument that formatting would read would crash here.
    Trace("%s", reinterpret_cast<const char*>(1));
    TraceCapture capture;
    EXPECT_TRUE(capture.Lines().empty());
}

// The callback is a plain function without a context argument, so it finds its vector through this
// pointer, which must be set before the callback is installed.
std::vector<std::string>* g_receivedLines = nullptr;

void ReceiveLine(const char* line)
{
    g_receivedLines->push_back(line);
}

TEST(TraceTest, TheLevelMakesNoDifference)
{
    for (int level : {-1, 0, 3, 100})
    {
        std::vector<std::string> received;
        g_receivedLines = &received;
        SetTraceCallback(&ReceiveLine, level);
        Trace("level %d", level);
        // Must happen before `received` goes out of scope, or a later trace line would be written
        // through a dangling pointer. The "after" line shows that the removal took effect.
        SetTraceCallback(nullptr, level);
        Trace("after");
        EXPECT_EQ(received, std::vector<std::string>{"level " + std::to_string(level)});
    }
}

TEST(AbortSwitchTest, ThrowsOperationCancelledWhileSet)
{
    // Starts from a known state, whatever ran earlier in the process.
    SetAbortFlag(false);
    EXPECT_NO_THROW(ThrowIfAborted());

    AbortOperations();
    EXPECT_TRUE(IsAbortRequested());
    try
    {
        ThrowIfAborted();
        ADD_FAILURE() << "no exception";
    }
    catch (const vmime::exceptions::operation_cancelled& cancelled)
    {
        EXPECT_STREQ(cancelled.what(), "Operation cancelled by the user.");
    }

    SetAbortFlag(false);
    EXPECT_NO_THROW(ThrowIfAborted());
}

} // namespace
