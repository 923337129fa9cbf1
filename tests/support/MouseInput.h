#pragma once

// The input service on a (null) window, fed with the mouse events the window
// system would send, and a clock whose menu tick the test sets. Controls bound
// to the input service see the events at the next frame().

#include "core/Input.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "ui/Component.h"

#include <map>

namespace Fixtures
{
class MouseInput
{
public:
    // Creates the input service on the window and reads one frame, which
    // acquires its devices. The cursor starts at (0, 0). The service reads
    // its keyboard layout file through the resource manager: when the file
    // manager is the in-memory one, a neutral layout file is put into it.
    explicit MouseInput(void* window);
    MouseInput(const MouseInput&) = delete;
    MouseInput& operator=(const MouseInput&) = delete;
    ~MouseInput();

    // Left button events at a client point; each moves the cursor there first.
    void press(int x, int y);
    void release(int x, int y);
    void moveTo(int x, int y);
    // Delivers the window messages and runs the input update once: listeners,
    // then the bindings of the events since the last frame.
    void frame();
    // press/release followed by a frame.
    void pressFrame(int x, int y);
    void releaseFrame(int x, int y);
    void moveFrame(int x, int y);

    cInput& input() { return *m_input; }

private:
    void button(bool down, int x, int y);

    cInput* m_input = nullptr;
    int m_x = 0;
    int m_y = 0;
};

// A clock whose only moving parts are the ticks, the frame time and the
// frame rate the test sets, and the named timers the test hands it (any
// other name has none).
class ManualTime : public iTime
{
public:
    void update() override {}
    uint32_t getFrameTime() const override { return frameTime; }
    float getTickTimeGame() const override { return tickGame; }
    float getTickTimeMenu() const override { return tickMenu; }
    void skipFrames(uint32_t) override {}
    float getGameSpeed() const override { return 1; }
    void setGameSpeed(float) override {}
    float getMenuSpeed() const override { return 1; }
    void setMenuSpeed(float) override {}
    float getMinFPS() const override { return 1; }
    void setMinFPS(float) override {}
    float getFPS() const override { return fps; }
    float getTimeSinceStart() const override { return 0; }
    uint64_t getCPUTicks() const override { return 0; }
    iTimer* getTimer(const WString& name) override
    {
        const auto it = timers.find(name);
        return it != timers.end() ? it->second : nullptr;
    }

    float tickGame = 0.0f;
    float tickMenu = 0.0f;
    float fps = 60.0f;
    uint32_t frameTime = 0;
    std::map<WString, iTimer*> timers;
};

// A timer (a level's game timer, say) whose ticks the test sets.
class ManualTimer : public iTimer
{
public:
    ManualTimer(float game = 0.0f, float menu = 0.0f) : tickGame(game), tickMenu(menu) {}
    void update() override {}
    float getTickTimeGame() const override { return tickGame; }
    float getTickTimeMenu() const override { return tickMenu; }
    float getGameSpeed() const override { return 1.0f; }
    void setGameSpeed(float) override {}
    float getMenuSpeed() const override { return 1.0f; }
    void setMenuSpeed(float) override {}
    void setPaused(bool) override {}
    bool isPaused() const override { return false; }

    float tickGame;
    float tickMenu;
};

// A level's root component on its own timer (a level loop, say): everything
// built under it runs on that timer. Shown, enabled and running.
class TimedRoot : public cComponent
{
public:
    explicit TimedRoot(iTimer* timer) : cComponent(nullptr)
    {
        setTimer(timer);
        show();
        enable();
        activate();
    }
};
} // namespace Fixtures
