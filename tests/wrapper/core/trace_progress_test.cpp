/*
 * Drives the progress listener through a subclass whose clock the tests set by hand, and compares
 * the trace lines it writes with exact texts. A test sets a tick, calls start, progress or stop,
 * and reads the result from the capture that the fixture holds. The abort flag belongs to the
 * whole process, so the fixture clears it around each test.
 */
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <vmime/exception.hpp>

#include "tests/wrapper/core/trace_capture.h"
#include "wrapper/abort_switch.h"
#include "wrapper/net/trace_progress.h"

namespace {

using namespace vmime::wrapper;
using vandrel::test::TraceCapture;

// A listener whose tick counter the test sets.
class TickedProgress : public TraceProgress
{
public:
    TickedProgress(unsigned intervalMs, const char* label) : TraceProgress(intervalMs, label) {}
    std::uint32_t tick = 0;

protected:
    // Replaces the clock that the base class reads, so no test has to wait for real time to pass.
    std::uint32_t CurrentTick() const override { return tick; }
};

class TraceProgressTest : public ::testing::Test
{
protected:
    void SetUp() override { SetAbortFlag(false); }
    // Runs after a failed assertion too, so an abort set by one test cannot make the next one
    // throw.
    void TearDown() override { SetAbortFlag(false); }
    TraceCapture capture;
};

TEST_F(TraceProgressTest, StartProgressStopLines)
{
    TickedProgress progress(1000, "IMAP");
    progress.start(0);
    // One tick short of the interval, so the 10% report writes no line; the 50% report at 1000
    // does.
    progress.tick = 999;
    progress.progress(10, 100);
    progress.tick = 1000;
    progress.progress(50, 100);
    progress.stop(1234);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{
                                   "IMAP Message transfer starting.", "IMAP Message transfer 50%",
                                   "IMAP Message transfer finished. (1234 Bytes transmitted)"}));
}

TEST_F(TraceProgressTest, AtMostOneLinePerInterval)
{
    TickedProgress progress(1000, "POP3");
    progress.start(0);
    // Of the reports at 100, 200 and so on, those at 1000, 2000 and 3000 write a line: 1000 of
    // 3500 is 28.57%, shown as 28. The final report at 3500 comes only 500 ms after the last line,
    // so 100% never appears.
    for (std::uint32_t now = 100; now <= 3500; now += 100)
    {
        progress.tick = now;
        progress.progress(now, 3500);
    }
    EXPECT_EQ(capture.LinesStartingWith("POP3 Message transfer "),
              (std::vector<std::string>{"POP3 Message transfer starting.",
                                        "POP3 Message transfer 28%", "POP3 Message transfer 57%",
                                        "POP3 Message transfer 85%"}));
}

TEST_F(TraceProgressTest, TotalZeroWritesNothingAndKeepsTheLastTick)
{
    TickedProgress progress(1000, "SMTP");
    progress.start(0);
    progress.tick = 1500;
    // The interval is over, but a total of 0 gives no percentage. If this call stored 1500 as the
    // last tick, the next report would count 0 ms and stay silent.
    progress.progress(10, 0);
    EXPECT_EQ(capture.Lines().size(), 1u);
    progress.progress(10, 20); // still 1500 ms after start
    EXPECT_EQ(capture.Lines().back(), "SMTP Message transfer 50%");
}

struct PercentageCase
{
    size_t current;
    size_t total;
    const char* line;
};

TEST_F(TraceProgressTest, PercentageIsTruncatedAndNeverOverflows)
{
    // 100 times this value does not fit in size_t, so computing current * 100 / total would give
    // wrong percentages for the last two cases.
    const size_t largest = std::numeric_limits<size_t>::max();
    const PercentageCase cases[] = {
        {1, 3, "IMAP Message transfer 33%"},
        {50'000'000, 100'000'000, "IMAP Message transfer 50%"},
        {3'999'999'999, 4'000'000'000, "IMAP Message transfer 99%"},
        {largest - 1, largest, "IMAP Message transfer 99%"},
        {largest, largest, "IMAP Message transfer 100%"},
    };
    for (const PercentageCase& percentage : cases)
    {
        // With an interval of 0 the report is written although the tick never moves.
        TickedProgress progress(0, "IMAP");
        progress.start(0);
        progress.progress(percentage.current, percentage.total);
        EXPECT_EQ(capture.Lines().back(), percentage.line)
            << percentage.current << "/" << percentage.total;
    }
}

TEST_F(TraceProgressTest, ElapsedTimeCountsAcrossTheCounterWrap)
{
    for (unsigned interval : {796u, 797u})
    {
        // One capture serves both rounds, so the first round's lines must go before the second is
        // counted.
        capture.Clear();
        TickedProgress progress(interval, "IMAP");
        progress.tick = std::numeric_limits<std::uint32_t>::max() - 295; // 296 ms before the wrap
        progress.start(0);
        // 296 ms up to the wrap and 500 after it make 796: an interval of 796 is just over, one of
        // 797 is not.
        progress.tick = 500;
        progress.progress(1, 2);
        EXPECT_EQ(capture.Lines().size(), interval == 796u ? 2u : 1u) << interval;
    }
}

TEST_F(TraceProgressTest, AbortStopsStartBeforeItsLineAndEveryReport)
{
    TickedProgress progress(1000, "IMAP");
    AbortOperations();
    EXPECT_THROW(progress.start(100), vmime::exceptions::operation_cancelled);
    EXPECT_TRUE(capture.Lines().empty());
    // A total of 0 would write nothing anyway; the abort must still throw here.
    EXPECT_THROW(progress.progress(1, 0), vmime::exceptions::operation_cancelled);
    // Stopping does not throw while the flag is set, and it writes its line even though start
    // never wrote one.
    progress.stop(100);
    EXPECT_EQ(capture.Lines(),
              std::vector<std::string>{"IMAP Message transfer finished. (100 Bytes transmitted)"});
}

TEST_F(TraceProgressTest, LabelMayBeEmpty)
{
    TickedProgress progress(1000, nullptr);
    progress.start(0);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{" Message transfer starting."});
}

} // namespace
