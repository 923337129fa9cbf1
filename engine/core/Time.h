#pragma once

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "core/WString.h"

#include <cstdint>
#include <map>

// The frame clock. Once per frame it measures the real time since the
// previous frame on the millisecond clock, clamps it to one step of the
// minimum frame rate and derives the game delta (scaled by the game speed;
// 0 while the game is paused) and the menu delta (scaled by the menu speed),
// both in seconds. It also counts frames per second and keeps named timers.
class TK_API iTime : public cSingleton<iTime>
{
public:
    virtual ~iTime();

    // Once per frame, at the start of the frame step.
    virtual void update() = 0;
    // The millisecond stamp taken by the last update.
    virtual uint32_t getFrameTime() const = 0;
    // Deltas of this frame, in seconds.
    virtual float getTickTimeGame() const = 0;
    virtual float getTickTimeMenu() const = 0;
    // Forces tiny deltas (0.0001 s) for an immediate update and the next n.
    virtual void skipFrames(uint32_t n) = 0;
    // Speeds take effect at the next update.
    virtual float getGameSpeed() const = 0;
    virtual void setGameSpeed(float speed) = 0;
    virtual float getMenuSpeed() const = 0;
    virtual void setMenuSpeed(float speed) = 0;
    // No frame step is longer than 1 / minimum FPS seconds.
    virtual float getMinFPS() const = 0;
    virtual void setMinFPS(float fps) = 0;
    // Frames counted in the last full second.
    virtual float getFPS() const = 0;
    virtual float getTimeSinceStart() const = 0;
    // The processor's cycle counter (a nanosecond count where there is none).
    virtual uint64_t getCPUTicks() const = 0;
    // The timer of that name (names are case-sensitive), created on first
    // request; it lives as long as the clock.
    virtual iTimer* getTimer(const WString& name) = 0;
};

class TK_API cTime : public iTime
{
public:
    cTime();
    ~cTime() override;

    void update() override;
    uint32_t getFrameTime() const override { return m_last_stamp; }
    float getTickTimeGame() const override { return m_tick_game; }
    float getTickTimeMenu() const override { return m_tick_menu; }
    void skipFrames(uint32_t n) override;
    float getGameSpeed() const override { return m_game_speed; }
    void setGameSpeed(float speed) override { m_game_speed = speed; }
    float getMenuSpeed() const override { return m_menu_speed; }
    void setMenuSpeed(float speed) override { m_menu_speed = speed; }
    float getMinFPS() const override { return m_min_fps; }
    void setMinFPS(float fps) override;
    float getFPS() const override { return m_fps; }
    float getTimeSinceStart() const override;
    uint64_t getCPUTicks() const override;
    iTimer* getTimer(const WString& name) override;

    // Longest frame step in seconds: 1 / minimum FPS.
    float getMaxStep() const { return m_max_step; }

private:
    uint32_t m_start_stamp;
    uint32_t m_last_stamp;
    float m_min_fps = 21.0f;
    float m_max_step = 1.0f / 21.0f;
    float m_game_speed = 1.0f;
    float m_menu_speed = 1.0f;
    float m_fps = 0.0f;
    float m_tick_game = 0.004f;
    float m_tick_menu = 0.004f;
    uint32_t m_skip_count = 0;
    std::map<WString, iTimer*> m_timers;
    // Frame-rate count: milliseconds and frames since the count was last taken.
    uint32_t m_fps_elapsed = 0;
    uint32_t m_fps_frames = 0;
};
