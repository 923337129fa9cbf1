/*
 * Exercises the replaceable time services of Platform: a test puts a lambda in place of the clock,
 * the sleep or the local time, then reads the effect back through the ordinary calls. An empty
 * function brings the real service back. The hooks and the priority flag are state of the whole
 * process, so the fixture resets all four after each test.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ClockTest : public ::testing::Test
{
protected:
    // Runs after a failed assertion as well. The injected lambdas capture locals of the test body
    // by reference, and those are gone by now, so no hook may stay installed.
    void TearDown() override
    {
        Platform::setClockSource({});
        Platform::setSleepHook({});
        Platform::setLocalTimeSource({});
        Platform::setLowThreadPriority(false);
    }
};

TEST_F(ClockTest, InjectedClockIsReturnedAndWrapsInUnsignedArithmetic)
{
    uint32_t now = 0xFFFFFFF0u;
    Platform::setClockSource([&] { return now; });
    const uint32_t start = Platform::timeGetTime();
    EXPECT_EQ(start, 0xFFFFFFF0u);
    now += 0x20; // wraps past zero
    EXPECT_EQ(Platform::timeGetTime(), 0x10u);
    // 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32, so an elapsed time stays right across the wrap.
    EXPECT_EQ(Platform::timeGetTime() - start, 0x20u);
}

TEST_F(ClockTest, RealClockIsMonotonicAndRestoredByEmptySource)
{
    Platform::setClockSource([] { return 7u; });
    EXPECT_EQ(Platform::timeGetTime(), 7u);
    Platform::setClockSource({});
    const uint32_t a = Platform::timeGetTime();
    const uint32_t b = Platform::timeGetTime();
    EXPECT_LT(b - a, 1000u); // never goes backwards (a backwards step shows as a huge delta)
}

TEST_F(ClockTest, RealSleepWaitsAtLeastTheRequestedTime)
{
    const uint32_t before = Platform::timeGetTime();
    Platform::sleepMs(3);
    EXPECT_GE(Platform::timeGetTime() - before, 3u);
    Platform::sleepMs(0); // a yield; returns at once
}

TEST_F(ClockTest, SleepHookReceivesEveryRequestInsteadOfSleeping)
{
    std::vector<uint32_t> requests;
    Platform::setSleepHook([&](uint32_t ms) { requests.push_back(ms); });
    // The clock is still the real one here, so a real sleep of 5000 ms would break the limit
    // below.
    const uint32_t before = Platform::timeGetTime();
    Platform::sleepMs(5000);
    Platform::sleepMs(0);
    EXPECT_LT(Platform::timeGetTime() - before, 1000u);
    EXPECT_EQ(requests, (std::vector<uint32_t>{5000u, 0u}));
}

TEST_F(ClockTest, LocalTimeIsPlausibleAndInjectable)
{
    const Platform::LocalTime real = Platform::localTime();
    EXPECT_GE(real.year, 2020);
    EXPECT_GE(real.month, 1);
    EXPECT_LE(real.month, 12);
    EXPECT_GE(real.day, 1);
    EXPECT_LE(real.day, 31);
    EXPECT_LE(real.hour, 23);
    EXPECT_LE(real.minute, 59);
    // 60 leaves room for a leap second.
    EXPECT_LE(real.second, 60);
    EXPECT_GT(Platform::epochSeconds(), 1577836800); // after 2020-01-01

    Platform::setLocalTimeSource([] { return Platform::LocalTime{2001, 2, 3, 4, 5, 6}; });
    const Platform::LocalTime fixed = Platform::localTime();
    EXPECT_EQ(fixed.year, 2001);
    EXPECT_EQ(fixed.hour, 4);
    EXPECT_EQ(fixed.second, 6);
}

TEST_F(ClockTest, ThreadPriorityStateIsTracked)
{
    EXPECT_FALSE(Platform::isLowThreadPriority());
    Platform::setLowThreadPriority(true);
    EXPECT_TRUE(Platform::isLowThreadPriority());
    Platform::setLowThreadPriority(false);
    EXPECT_FALSE(Platform::isLowThreadPriority());
}
} // namespace
