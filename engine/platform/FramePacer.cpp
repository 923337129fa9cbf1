#include "platform/FramePacer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace Platform
{
namespace
{
std::atomic<uint32_t> s_frameRateCap{0};

int64_t steadyMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleepMicroseconds(int64_t us)
{
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}
} // namespace

void setFrameRateCap(uint32_t framesPerSecond)
{
    s_frameRateCap = framesPerSecond;
}

uint32_t frameRateCap()
{
    return s_frameRateCap;
}

FramePacer::FramePacer() : FramePacer(&steadyMicroseconds, &sleepMicroseconds) {}

FramePacer::FramePacer(Now now, SleepFor sleep) : m_now(std::move(now)), m_sleep(std::move(sleep)) {}

int64_t FramePacer::periodFor(uint32_t refreshHz, uint32_t maxFrameRate)
{
    const uint32_t display = refreshHz == 0 ? 60 : refreshHz;
    const uint32_t rate = maxFrameRate == 0 ? display : std::min(display, maxFrameRate);
    return 1000000 / static_cast<int64_t>(rate);
}

void FramePacer::reset(int64_t periodUs, bool swapAskedToWait)
{
    m_period = std::max<int64_t>(periodUs, 0);
    m_pacing = m_period > 0 && !swapAskedToWait;
    m_dueSet = false;
    m_lastSwap = -1;
    m_seen = 0;
    m_idleDueSet = false;
}

void FramePacer::watch(int64_t now)
{
    if (m_lastSwap >= 0) {
        m_intervals[m_seen % WATCHED_SWAPS] = now - m_lastSwap;
        ++m_seen;
    }
    m_lastSwap = now;
    if (m_seen < WATCHED_SWAPS)
        return;
    std::array<int64_t, WATCHED_SWAPS> sorted = m_intervals;
    std::nth_element(sorted.begin(), sorted.begin() + WATCHED_SWAPS / 2, sorted.end());
    // A swap that waits for the display cannot come much sooner than one
    // refresh after the last; a median well below that means it does not wait.
    if (sorted[WATCHED_SWAPS / 2] * 4 < m_period * 3) {
        m_pacing = true;
        m_due = now;
        m_dueSet = true;
    }
}

void FramePacer::afterSwap()
{
    if (m_period <= 0)
        return;
    const int64_t now = m_now();
    m_idleDueSet = false;
    if (!m_pacing) {
        watch(now);
        return;
    }
    keepPace(now);
}

void FramePacer::afterIdleFrame()
{
    if (m_period <= 0)
        return;
    const int64_t now = m_now();
    if (m_pacing) {
        keepPace(now);
        return;
    }
    // The swaps keep the pace, but none came: count from the last swap (or
    // idle frame) instead. The gap is no swap interval the watch may judge.
    if (!m_idleDueSet) {
        m_idleDue = m_lastSwap >= 0 ? m_lastSwap : now;
        m_idleDueSet = true;
    }
    m_lastSwap = -1;
    m_idleDue += m_period;
    if (now < m_idleDue)
        m_sleep(m_idleDue - now);
    else if (now - m_idleDue > m_period)
        m_idleDue = now;
}

void FramePacer::keepPace(int64_t now)
{
    if (!m_dueSet) {
        m_due = now;
        m_dueSet = true;
        return;
    }
    m_due += m_period;
    if (now < m_due) {
        m_sleep(m_due - now);
    } else if (now - m_due > m_period) {
        // Far behind (a long frame, a stall): start afresh from now instead of
        // running the missed frames back to back.
        m_due = now;
    }
}
} // namespace Platform
