#pragma once

#include "base/Export.h"

class iTime;

// A named timer of the clock: its own game and menu deltas, derived from the
// clock's every frame with a pause switch and two speed factors of its own.
// Components that have a timer take their deltas from it.
class TK_API iTimer
{
public:
    // Recomputes this timer's deltas from the clock's.
    virtual void update() = 0;
    virtual float getTickTimeGame() const = 0;
    virtual float getTickTimeMenu() const = 0;
    virtual float getGameSpeed() const = 0;
    virtual void setGameSpeed(float speed) = 0;
    virtual float getMenuSpeed() const = 0;
    virtual void setMenuSpeed(float speed) = 0;
    virtual void setPaused(bool paused) = 0;
    virtual bool isPaused() const = 0;
    virtual ~iTimer();
};

class TK_API cTimer : public iTimer
{
public:
    // The timer follows this clock (null: every delta stays 0). It takes the
    // clock's current deltas at once.
    explicit cTimer(const iTime* clock);
    ~cTimer() override;

    void update() override;
    float getTickTimeGame() const override { return m_tick_game; }
    float getTickTimeMenu() const override { return m_tick_menu; }
    float getGameSpeed() const override { return m_game_speed; }
    // The setters take effect in the same frame: they update at once.
    void setGameSpeed(float speed) override;
    float getMenuSpeed() const override { return m_menu_speed; }
    void setMenuSpeed(float speed) override;
    void setPaused(bool paused) override;
    bool isPaused() const override { return m_paused; }

private:
    const iTime* m_clock;
    bool m_paused = false;
    float m_menu_speed = 1.0f;
    float m_game_speed = 1.0f;
    float m_tick_game = 0.0f;
    float m_tick_menu = 0.0f;
};
