/*
 * Drives cTime with a millisecond clock that the test sets by hand, so every delta can be computed
 * exactly. The fixture installs a source that returns m_now; a test moves that value and calls
 * update, which turns the difference since the last update into game and menu deltas in seconds.
 * The clock has to be set before a cTime is built, because construction takes the first reading.
 * Named timers and log notices are checked through the same object.
 */
#include "core/LogManager.h"
#include "core/Time.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// The millisecond clock under the test's control.
class TimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::setClockSource([this] { return m_now; });
    }
    // The installed lambda holds a pointer to this fixture, so it must be replaced before the
    // fixture is destroyed.
    void TearDown() override { Platform::setClockSource({}); }

    void at(uint32_t now) { m_now = now; }
    // Unsigned addition wraps at 2^32, just as the simulated clock does.
    void advance(uint32_t ms) { m_now += ms; }

    uint32_t m_now = 5000;
};

// One microsecond, far below the clock's step of 1 ms, so float rounding passes but an error of
// one tick does not.
constexpr float EPS = 1e-6f;

TEST_F(TimeTest, StartsWithItsInitialValues)
{
    cTime clock;
    EXPECT_EQ(iTime::getInstance(), &clock);
    EXPECT_FLOAT_EQ(clock.getTickTimeGame(), 0.004f);
    EXPECT_FLOAT_EQ(clock.getTickTimeMenu(), 0.004f);
    EXPECT_FLOAT_EQ(clock.getMinFPS(), 21.0f);
    // The longest step is the reciprocal of the minimum frame rate, about 47.6 ms at 21 FPS.
    EXPECT_FLOAT_EQ(clock.getMaxStep(), 1.0f / 21.0f);
    EXPECT_FLOAT_EQ(clock.getGameSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(clock.getMenuSpeed(), 1.0f);
    EXPECT_EQ(clock.getFPS(), 0.0f);
    EXPECT_EQ(clock.getFrameTime(), 5000u);
}

TEST_F(TimeTest, FrameDeltas)
{
    // A 200 ms frame at 21 FPS minimum is first cut to 1/21 s and then scaled, so speeds 0.5 and 2
    // give 1/42 and 2/21. In the wrap row, 0x00000004 - 0xFFFFFFF0 is 20 in 32-bit unsigned
    // arithmetic, which gives 0.02 s.
    struct Case
    {
        const char* what;
        uint32_t start, now;
        float game_speed, menu_speed, min_fps;
        float game, menu;
    } cases[] = {
        {"plain frame", 1000, 1020, 1, 1, 21, 0.02f, 0.02f},
        {"long frame is capped", 1000, 1200, 1, 1, 21, 1 / 21.f, 1 / 21.f},
        {"cap applies before the speed", 1000, 1200, 0.5f, 2, 21, 1 / 42.f, 2 / 21.f},
        {"lower minimum FPS", 1000, 1200, 1, 1, 10, 0.1f, 0.1f},
        {"paused game, menu goes on", 1000, 1030, 0, 1, 21, 0.0f, 0.03f},
        {"no time passed", 1000, 1000, 1, 1, 21, 0.0f, 0.0f},
        {"clock wraps at 2^32 ms", 0xFFFFFFF0u, 0x00000004u, 1, 1, 21, 0.02f, 0.02f},
        {"wrap with a long frame", 0xFFFFFF00u, 0x00000100u, 1, 1, 21, 1 / 21.f, 1 / 21.f},
    };
    for (const Case& c : cases) {
        // Must come before the constructor, which takes this value as the start of the first
        // frame.
        at(c.start);
        cTime clock;
        clock.setGameSpeed(c.game_speed);
        clock.setMenuSpeed(c.menu_speed);
        clock.setMinFPS(c.min_fps);
        at(c.now);
        clock.update();
        EXPECT_NEAR(clock.getTickTimeGame(), c.game, EPS) << c.what;
        EXPECT_NEAR(clock.getTickTimeMenu(), c.menu, EPS) << c.what;
        EXPECT_EQ(clock.getFrameTime(), c.now) << c.what;
    }
}

TEST_F(TimeTest, SpeedTakesEffectAtTheNextUpdate)
{
    cTime clock;
    advance(20);
    clock.update();
    clock.setGameSpeed(0.0f);
    // The delta was computed by the last update and is not rescaled by the setter.
    EXPECT_NEAR(clock.getTickTimeGame(), 0.02f, EPS);
    advance(20);
    clock.update();
    EXPECT_EQ(clock.getTickTimeGame(), 0.0f);
    EXPECT_NEAR(clock.getTickTimeMenu(), 0.02f, EPS);
}

TEST_F(TimeTest, SkipFramesGivesTinyDeltasThenMeasuresFromTheLastUpdate)
{
    cTime clock;
    clock.setGameSpeed(3.0f);
    advance(500);
    clock.skipFrames(2); // updates at once
    EXPECT_EQ(clock.getFrameTime(), m_now);
    // The tiny delta shows three times: after the update inside skipFrames and after the two
    // skipped ones. It ignores the game speed of 3. The third update in the loop measures again,
    // and only its own 10 ms: 0.03 s for the game and 0.01 s for the menu.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(clock.getTickTimeGame(), 0.0001f) << i;
        EXPECT_FLOAT_EQ(clock.getTickTimeMenu(), 0.0001f) << i;
        advance(10);
        clock.update();
    }
    EXPECT_NEAR(clock.getTickTimeGame(), 0.03f, EPS);
    EXPECT_NEAR(clock.getTickTimeMenu(), 0.01f, EPS);
}

TEST_F(TimeTest, FrameRateCountsFramesOfEachFullSecond)
{
    cTime clock;
    // 10 ms frames: the count is taken once more than 1000 ms have gathered,
    // before the frame that finds them is counted.
    for (int i = 0; i < 101; ++i) {
        // The total is checked before the frame's own time is added. The 101st update therefore
        // sees 1000 ms, and the 102nd sees 1010 ms and reports 101 frames.
        advance(10);
        clock.update();
    }
    EXPECT_EQ(clock.getFPS(), 0.0f) << "exactly 1000 ms is not yet more than a second";
    advance(10);
    clock.update();
    EXPECT_EQ(clock.getFPS(), 101.0f);

    // A stall keeps only the remainder of its milliseconds.
    advance(2500);
    // This update finds just 20 ms gathered, then adds the stall and counts as the second frame.
    // The next one finds 2520 ms, reports 2 and keeps 520.
    clock.update();
    advance(10);
    clock.update();
    EXPECT_EQ(clock.getFPS(), 2.0f);
    // 500 ms of it were kept: 48 more frames reach the next count.
    for (int i = 0; i < 48; ++i) {
        // The reporting frame already counts towards the new second and brings the total to 530
        // ms. After 48 more it is 1010, so the update after the loop reports 1 + 48 = 49.
        advance(10);
        clock.update();
    }
    EXPECT_EQ(clock.getFPS(), 2.0f);
    advance(10);
    clock.update();
    EXPECT_EQ(clock.getFPS(), 49.0f);
}

TEST_F(TimeTest, TimeSinceStartIsWrapSafe)
{
    at(0xFFFFFC18u); // 1000 ms before the wrap
    cTime clock;
    at(1500);
    // No update has run, so this reads the clock directly: 1000 ms up to the wrap plus 1500 after
    // it.
    EXPECT_FLOAT_EQ(clock.getTimeSinceStart(), 2.5f);
}

TEST_F(TimeTest, NamedTimers)
{
    cTime clock;
    // The first request for a name creates the timer, and later ones return the same pointer. The
    // test does not delete it.
    iTimer* game = clock.getTimer(u"game_timer");
    EXPECT_EQ(clock.getTimer(u"game_timer"), game);
    EXPECT_NE(clock.getTimer(u"Game_timer"), game) << "names are case-sensitive";

    advance(20);
    clock.update();
    EXPECT_NEAR(game->getTickTimeGame(), 0.02f, EPS) << "updated with the clock";

    game->setGameSpeed(2.0f);
    EXPECT_NEAR(game->getTickTimeGame(), 0.04f, EPS) << "setters take effect at once";
    game->setMenuSpeed(0.5f);
    EXPECT_NEAR(game->getTickTimeMenu(), 0.01f, EPS);
    game->setPaused(true);
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(game->getTickTimeGame(), 0.0f);
    EXPECT_NEAR(game->getTickTimeMenu(), 0.01f, EPS) << "pausing keeps menu time";

    // A paused clock (game speed 0) stops game time of every timer.
    game->setPaused(false);
    clock.setGameSpeed(0.0f);
    advance(20);
    clock.update();
    EXPECT_EQ(game->getTickTimeGame(), 0.0f);
    // The new 20 ms frame times the timer's own menu speed of 0.5. The timer's speeds multiply the
    // clock's deltas, so a game delta of zero stays zero even at game speed 2.
    EXPECT_NEAR(game->getTickTimeMenu(), 0.01f, EPS);

    // A new timer starts with the clock's current deltas.
    iTimer* menu = clock.getTimer(u"menu_timer");
    EXPECT_EQ(menu->getTickTimeGame(), 0.0f);
    EXPECT_NEAR(menu->getTickTimeMenu(), 0.02f, EPS);
}

// Acts as both the manager and the log: each request for a log returns the object itself. It is
// never handed to cTime; constructing it is enough to receive the notices.
class NoticeRecorder : public iLogManager, public iLog
{
public:
    iLog* getLog(const WString&, bool) override { return this; }
    void write(int level, const WString& text) override
    {
        EXPECT_EQ(level, LOG_NOTICE);
        lines.push_back(text);
    }
    std::vector<WString> lines;
};

TEST_F(TimeTest, LogsItsStartAndEnd)
{
    // Declared outside the block so that it outlives the clock, whose destructor writes the last
    // notice.
    NoticeRecorder logs;
    {
        cTime clock;
        EXPECT_EQ(logs.lines, (std::vector<WString>{u"  randomize", u"  initialize system timer parameters"}));
    }
    EXPECT_EQ(logs.lines.back(), u"  restore system timer parameters");
    EXPECT_EQ(iTime::getInstance(), nullptr);
}
} // namespace
