/*
 * Turns the millisecond clock into per-frame game and menu deltas, a frame rate and a set of named
 * timers. An update measures from the stamp the previous one left, clamps and scales the step,
 * lets a pending skip override it, then refreshes the timers.
 */
#include "core/Time.h"

#include "core/LogManager.h"
#include "core/Math.h"
#include "platform/Clock.h"

#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

iTime::~iTime() = default;

namespace
{
// The deltas of a skipped frame, whatever the speeds.
constexpr float SKIP_DELTA = 0.0001f;

void logNotice(const char16_t* text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_NOTICE, text);
}
} // namespace

cTime::cTime()
{
    logNotice(u"  randomize");
    Math::srand(static_cast<uint32_t>(getCPUTicks()));

    // The system timer already has millisecond resolution; there is no
    // period to raise.
    logNotice(u"  initialize system timer parameters");
    // Equal stamps make the first update measure from construction.
    m_start_stamp = m_last_stamp = Platform::timeGetTime();
}

cTime::~cTime()
{
    logNotice(u"  restore system timer parameters");
    // The map owns the timers, so pointers from getTimer end here.
    for (auto& entry : m_timers)
        delete entry.second;
    m_timers.clear();
}

void cTime::update()
{
    uint32_t now = Platform::timeGetTime();
    // Unsigned 32-bit subtraction stays right when the clock wraps.
    uint32_t elapsed = now - m_last_stamp;
    m_last_stamp = now;

    // Tested before this frame is added: a sum of 1016 ms publishes the count and carries 16 ms
    // over.
    if (m_fps_elapsed > 1000) {
        m_fps = static_cast<float>(m_fps_frames);
        m_fps_frames = 0;
        m_fps_elapsed %= 1000;
    }
    ++m_fps_frames;
    m_fps_elapsed += elapsed;

    // After a stall the game slows down instead of jumping.
    float delta = static_cast<float>(elapsed) * 0.001f;
    // At the default limit a 200 ms frame counts as about 0.048 s.
    if (delta > m_max_step)
        delta = m_max_step;

    m_tick_game = delta * m_game_speed;
    m_tick_menu = delta * m_menu_speed;

    if (m_skip_count > 0) {
        m_tick_game = SKIP_DELTA;
        m_tick_menu = SKIP_DELTA;
        --m_skip_count;
    }

    // Timers come last because they read the deltas just set.
    for (auto& entry : m_timers)
        entry.second->update();
}

void cTime::skipFrames(uint32_t n)
{
    // The update below uses one up: skipFrames(2) sets 3 and leaves 2 for later frames.
    m_skip_count = n + 1;
    update();
}

void cTime::setMinFPS(float fps)
{
    m_min_fps = fps;
    m_max_step = 1.0f / fps;
}

float cTime::getTimeSinceStart() const
{
    // The 32-bit difference starts again from 0 after about 49.7 days.
    uint32_t elapsed = Platform::timeGetTime() - m_start_stamp;
    return static_cast<float>(elapsed) / 1000.0f;
}

uint64_t cTime::getCPUTicks() const
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
#endif
}

iTimer* cTime::getTimer(const WString& name)
{
    auto it = m_timers.find(name);
    if (it != m_timers.end())
        return it->second;
    iTimer* timer = new cTimer(this);
    m_timers.emplace(name, timer);
    return timer;
}
