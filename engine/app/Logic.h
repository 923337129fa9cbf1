#pragma once

#include "base/Export.h"
#include "core/Singleton.h"

// The frame step: advances the clock, reads input, updates the component
// tree, runs the game's frame callback and draws the frame. Also owns the
// engine's pause switch and the way to end the program.
class TK_API iLogic : public cSingleton<iLogic>
{
public:
    using FrameCallback = void (*)();

    virtual void setPause(bool pause) = 0;
    virtual bool isPaused() = 0;
    virtual void process() = 0;
    // Ends the program: the current frame finishes, the main loop returns at
    // its next message pump.
    virtual void quit() = 0;
    virtual void setFrameCallback(FrameCallback callback) = 0;
};

class TK_API cLogic : public iLogic
{
public:
    cLogic() = default;

    void setPause(bool pause) override;
    bool isPaused() override { return m_paused; }
    void process() override;
    // Draws every scene and visible control and shows the frame, without
    // moving time, input or any component on.
    void draw();
    void quit() override;
    void setFrameCallback(FrameCallback callback) override { m_frame_callback = callback; }

private:
    FrameCallback m_frame_callback = nullptr;
    bool m_paused = false;
    float m_saved_game_speed = 1.0f;
};
