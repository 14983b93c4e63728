#include <gtest/gtest.h>

#include "wrapper/net/timeout_factory.h"
#include "wrapper/net/timeout_handler.h"

namespace {

using namespace vmime::wrapper;

// A handler whose clock the test sets.
class ClockedTimeoutHandler : public TimeoutHandler
{
public:
    std::int64_t now = 1'700'000'000;

protected:
    std::int64_t CurrentTime() const override { return now; }
};

struct ElapsedCase
{
    int limit;            // 30 = the default, otherwise set with SetTimeoutSeconds
    std::int64_t elapsed; // seconds since the last reset
    bool timedOut;
};

TEST(TimeoutHandlerTest, TimesOutOnceTheLimitHasPassed)
{
    const ElapsedCase cases[] = {
        {30, 0, false}, {30, 29, false}, {30, 30, true}, {30, 31, true},  {5, 4, false},
        {5, 5, true},   {0, 0, true},    {-10, 0, true}, {-10, -5, true},
    };
    for (const ElapsedCase& elapsedCase : cases)
    {
        ClockedTimeoutHandler handler;
        if (elapsedCase.limit != 30)
            handler.SetTimeoutSeconds(elapsedCase.limit);
        handler.resetTimeOut();
        handler.now += elapsedCase.elapsed;
        EXPECT_EQ(handler.isTimeOut(), elapsedCase.timedOut)
            << "limit " << elapsedCase.limit << ", elapsed " << elapsedCase.elapsed;
    }
}

TEST(TimeoutHandlerTest, ResetRestartsTheClockAndTimeIsNeverExtended)
{
    ClockedTimeoutHandler handler;
    handler.resetTimeOut();
    handler.now += 30;
    ASSERT_TRUE(handler.isTimeOut());
    // False tells VMime to give up the operation. The state is unchanged afterwards; only a reset
    // clears it.
    EXPECT_FALSE(handler.handleTimeOut());
    EXPECT_TRUE(handler.isTimeOut());

    handler.resetTimeOut();
    EXPECT_FALSE(handler.isTimeOut());
}

TEST(TimeoutFactoryTest, EveryHandlerIsNewWithTheDefaultLimit)
{
    TimeoutFactory factory;
    const auto first = factory.create();
    const auto second = factory.create();
    ASSERT_NE(dynamic_cast<TimeoutHandler*>(first.get()), nullptr);
    EXPECT_NE(first, second);
    first->resetTimeOut();
    EXPECT_FALSE(first->isTimeOut());
    EXPECT_FALSE(first->handleTimeOut());
}

} // namespace
