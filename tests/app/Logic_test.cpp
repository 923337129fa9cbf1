/*
 * Checks the logic service's pausing, frame step and quitting against a clock that moves only when
 * a test changes m_now. The fixture builds a fresh time and logic service for each test and
 * empties the message queue on both sides, so neither speed nor messages carry over.
 */
#include "app/Logic.h"
#include "core/Time.h"
#include "platform/Clock.h"
#include "platform/WinConst.h"
#include "platform/Window.h"
#include "ui/Component.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class LogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the time service is created, so that it reads the fake clock from the
        // start.
        Platform::setClockSource([this] { return m_now; });
        m_time = std::make_unique<cTime>();
        m_logic = std::make_unique<cLogic>();
        Platform::clearMessageQueue();
    }
    void TearDown() override
    {
        m_logic.reset();
        m_time.reset();
        // The clock function captures this fixture, so it must be dropped before the fixture is
        // destroyed.
        Platform::setClockSource({});
        Platform::clearMessageQueue();
    }

    uint32_t m_now = 1000;
    std::unique_ptr<cTime> m_time;
    std::unique_ptr<cLogic> m_logic;
};

// A plain global, because the frame callback takes no argument to carry state; tests reset it
// themselves.
int g_callbacks = 0;
void countFrame()
{
    ++g_callbacks;
}

// A root that sets the frame callback during the component update.
class CallbackSetter : public cComponent
{
public:
    CallbackSetter() : cComponent(nullptr) {}
    void process() override { iLogic::getInstance()->setFrameCallback(&countFrame); }
};
} // namespace

TEST_F(LogicTest, PauseRemembersTheGameSpeed)
{
    struct Case
    {
        float speedBefore;
        int pauses;
        float speedAfterResume;
    };
    const Case cases[] = {
        {0.5f, 1, 0.5f}, // pause then resume restores the speed
        {0.0f, 1, 1.0f}, // pausing at speed 0 remembers 1
        {2.0f, 2, 1.0f}, // pausing twice remembers 1 the second time
    };
    for (const Case& c : cases) {
        m_time->setGameSpeed(c.speedBefore);
        for (int i = 0; i < c.pauses; ++i)
            m_logic->setPause(true);
        EXPECT_TRUE(m_logic->isPaused());
        EXPECT_EQ(m_time->getGameSpeed(), 0.0f);
        m_logic->setPause(false);
        EXPECT_FALSE(m_logic->isPaused());
        EXPECT_EQ(m_time->getGameSpeed(), c.speedAfterResume) << "speed before " << c.speedBefore;
    }
}

TEST_F(LogicTest, ResumeWithoutPauseSetsOne)
{
    // Resuming does not keep a running speed: without a pause before it, 3 drops to 1.
    m_time->setGameSpeed(3.0f);
    m_logic->setPause(false);
    EXPECT_EQ(m_time->getGameSpeed(), 1.0f);
}

TEST_F(LogicTest, FrameAdvancesTheClockAndRunsTheCallback)
{
    g_callbacks = 0;
    // The clock goes from 1000 to 1020, and the frame time must follow it.
    m_now += 20;
    m_logic->process();
    EXPECT_EQ(m_time->getFrameTime(), m_now);
    EXPECT_EQ(g_callbacks, 0);

    // A callback set by a component's update runs in the same frame.
    CallbackSetter setter;
    setter.activate();
    m_logic->process();
    EXPECT_EQ(g_callbacks, 1);
    // Deactivated before the callback is cleared, or its update would set the callback again in
    // the next frame and the count would reach 2.
    setter.deactivate();
    m_logic->setFrameCallback(nullptr);
    m_logic->process();
    EXPECT_EQ(g_callbacks, 1);
}

TEST_F(LogicTest, QuitPostsDestroyForTheNextPump)
{
    m_logic->quit();
    Platform::Message message;
    ASSERT_TRUE(Platform::peekMessage(message));
    EXPECT_EQ(message.message, WM_DESTROY);
    // The first peek took the message out, so an empty queue here proves that quit posted just
    // one.
    EXPECT_FALSE(Platform::peekMessage(message));
}
