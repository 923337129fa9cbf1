/*
 * Scales the clock's game and menu deltas by a timer's own speeds and pause switch.
 */
#include "core/Timer.h"

#include "core/Time.h"

iTimer::~iTimer() = default;

cTimer::cTimer(const iTime* clock) : m_clock(clock)
{
    update();
}

cTimer::~cTimer() = default;

// Starts from the clock's deltas, not from the previous result, so several calls in one frame do
// not compound the speeds.
void cTimer::update()
{
    if (m_clock == nullptr) {
        m_tick_game = 0.0f;
        m_tick_menu = 0.0f;
        return;
    }
    // A paused timer stops game time only; its menu time goes on.
    m_tick_game = (m_paused ? 0.0f : m_game_speed) * m_clock->getTickTimeGame();
    m_tick_menu = m_clock->getTickTimeMenu() * m_menu_speed;
}

void cTimer::setGameSpeed(float speed)
{
    m_game_speed = speed;
    update();
}

void cTimer::setMenuSpeed(float speed)
{
    m_menu_speed = speed;
    update();
}

void cTimer::setPaused(bool paused)
{
    m_paused = paused;
    update();
}
