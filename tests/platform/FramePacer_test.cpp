#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using Platform::FramePacer;

namespace
{
// A pacer on a clock that moves only when a frame works or the pacer sleeps.
struct PacedLoop
{
    int64_t now = 0;
    std::vector<int64_t> sleeps;
    std::vector<int64_t> frameEnds;
    FramePacer pacer{[this] { return now; }, [this](int64_t us) {
                         sleeps.push_back(us);
                         now += us;
                     }};

    // One frame of work, a swap that returns at once (or at the next refresh
    // of a display refreshing every waitPeriod), then the pacer.
    void frame(int64_t work, int64_t waitPeriod = 0)
    {
        now += work;
        if (waitPeriod > 0)
            now = (now / waitPeriod + 1) * waitPeriod;
        pacer.afterSwap();
        frameEnds.push_back(now);
    }
    int64_t gap(size_t i) const { return frameEnds[i] - frameEnds[i - 1]; }
};

constexpr int64_t PERIOD = 16666;
} // namespace

TEST(FramePacer, PeriodComesFromTheDisplayAndTheCapCanOnlyLengthenIt)
{
    const std::vector<std::tuple<uint32_t, uint32_t, int64_t>> cases = {
        {60, 0, 16666},  {0, 0, 16666},    // an unknown rate counts as 60
        {144, 30, 33333}, {50, 100, 20000}, // a cap above the display's changes nothing
        {75, 75, 13333},
    };
    for (const auto& [refresh, cap, period] : cases)
        EXPECT_EQ(FramePacer::periodFor(refresh, cap), period) << refresh << " Hz, cap " << cap;
}

TEST(FramePacer, SwapsThatDoNotWaitAreSpacedByTheSleep)
{
    PacedLoop loop;
    loop.pacer.reset(PERIOD, false);
    ASSERT_TRUE(loop.pacer.isPacing());
    for (int i = 0; i < 20; ++i)
        loop.frame(3000);
    for (size_t i = 2; i < loop.frameEnds.size(); ++i)
        EXPECT_EQ(loop.gap(i), PERIOD) << "frame " << i;
    // The time between frames is slept, not spun.
    ASSERT_EQ(loop.sleeps.size(), 19u);
    EXPECT_EQ(loop.sleeps.back(), PERIOD - 3000);
}

TEST(FramePacer, ASwapThatWaitsForTheDisplayIsLeftAlone)
{
    PacedLoop loop;
    loop.pacer.reset(PERIOD, true);
    for (int i = 0; i < 100; ++i)
        loop.frame(i % 3 == 0 ? 15000 : 2000, PERIOD);
    EXPECT_FALSE(loop.pacer.isPacing());
    EXPECT_TRUE(loop.sleeps.empty());
}

TEST(FramePacer, ASwapAskedToWaitThatDoesNotIsPacedAfterAFewFrames)
{
    PacedLoop loop;
    loop.pacer.reset(PERIOD, true);
    for (size_t i = 0; i < FramePacer::WATCHED_SWAPS; ++i)
        loop.frame(2000);
    EXPECT_FALSE(loop.pacer.isPacing());
    loop.frame(2000);
    EXPECT_TRUE(loop.pacer.isPacing());
    const size_t first = loop.frameEnds.size();
    for (int i = 0; i < 10; ++i)
        loop.frame(2000);
    for (size_t i = first + 1; i < loop.frameEnds.size(); ++i)
        EXPECT_EQ(loop.gap(i), PERIOD);

    // A reset (a new mode) watches the swaps afresh.
    loop.pacer.reset(PERIOD, true);
    EXPECT_FALSE(loop.pacer.isPacing());
}

TEST(FramePacer, AStallIsNotMadeUpWithABurstAndNoPeriodMeansNoPacing)
{
    PacedLoop loop;
    loop.pacer.reset(PERIOD, false);
    loop.frame(3000);
    loop.frame(3000);
    loop.frame(200000);  // a long load
    const size_t after = loop.frameEnds.size();
    for (int i = 0; i < 5; ++i)
        loop.frame(3000);
    for (size_t i = after; i < loop.frameEnds.size(); ++i)
        EXPECT_EQ(loop.gap(i), PERIOD) << "frame " << i;

    PacedLoop unpaced;
    unpaced.pacer.reset(0, false);
    EXPECT_FALSE(unpaced.pacer.isPacing());
    for (int i = 0; i < 30; ++i)
        unpaced.frame(1000);
    EXPECT_TRUE(unpaced.sleeps.empty());
}

TEST(FramePacer, FramesThatShowThePictureAgainSleepAPeriodWhetherOrNotSwapsWait)
{
    // A frame without a swap has nothing that waits for the display: the
    // pacer spaces it itself, also where the swaps are the ones that wait.
    for (const bool swapWaits : {false, true}) {
        PacedLoop loop;
        loop.pacer.reset(PERIOD, swapWaits);
        for (int i = 0; i < 3; ++i)
            loop.frame(3000, swapWaits ? PERIOD : 0);
        for (int i = 0; i < 10; ++i) {
            loop.now += 1000;
            loop.pacer.afterIdleFrame();
            loop.frameEnds.push_back(loop.now);
        }
        for (size_t i = 4; i < loop.frameEnds.size(); ++i)
            EXPECT_EQ(loop.gap(i), PERIOD) << (swapWaits ? "waiting" : "immediate") << " swaps, frame " << i;
        // A swap after the idle frames is judged on its own: one that waits
        // is not taken for one that comes too fast.
        if (swapWaits) {
            for (int i = 0; i < 40; ++i)
                loop.frame(3000, PERIOD);
            EXPECT_FALSE(loop.pacer.isPacing());
        }
    }
}

TEST(FramePacer, NoPeriodMeansIdleFramesDoNotSleep)
{
    PacedLoop loop;
    loop.pacer.reset(0, false);
    for (int i = 0; i < 5; ++i)
        loop.pacer.afterIdleFrame();
    EXPECT_TRUE(loop.sleeps.empty());
}
