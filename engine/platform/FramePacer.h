#pragma once

#include "base/Export.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Platform
{
// Keeps a window's frames to the display's pace when the buffer swap does not
// wait for it (software rendering, drivers that ignore the swap interval, a
// window on a virtual display): after each swap it sleeps until the next frame
// is due instead of letting the loop spin. Where vertical sync was asked for,
// it first watches the swaps: as long as they come no faster than the display
// refreshes, the driver paces the frames and the pacer stays out of the way
// (sleeping as well would beat against the display and halve the rate).
//
// Time is in microseconds on a monotonic clock; tests hand in their own clock
// and sleep.
class TK_API FramePacer
{
public:
    using Now = std::function<int64_t()>;
    using SleepFor = std::function<void(int64_t)>;

    // Swaps that must come faster than the display refreshes, by the median
    // of this many in a row, before a swap asked to wait counts as not waiting.
    static constexpr size_t WATCHED_SWAPS = 16;

    FramePacer();
    FramePacer(Now now, SleepFor sleep);

    // A new frame period (0: no pacing at all) and whether the swap was asked
    // to wait for the display. Forgets what was seen of earlier swaps.
    void reset(int64_t periodUs, bool swapAskedToWait);

    // Right after each swap: sleeps until the next frame is due when pacing.
    void afterSwap();
    // For a frame that showed the last picture again without a swap: nothing
    // waited for the display, so it always sleeps until the next frame is due.
    void afterIdleFrame();

    // True while the pacer itself keeps the frames apart.
    bool isPacing() const { return m_pacing; }
    int64_t periodUs() const { return m_period; }

    // The frame period for a display refreshing refreshHz times a second (0:
    // unknown, taken as 60) and a frame-rate cap (0: none); the cap can only
    // lengthen the period.
    static int64_t periodFor(uint32_t refreshHz, uint32_t maxFrameRate);

private:
    void watch(int64_t now);
    // Sleeps until the frame after the last one is due.
    void keepPace(int64_t now);

    Now m_now;
    SleepFor m_sleep;
    int64_t m_period = 0;
    bool m_pacing = false;
    int64_t m_due = 0;       // when the last frame was due to end (pacing)
    bool m_dueSet = false;
    int64_t m_lastSwap = -1; // end of the previous swap (watching)
    std::array<int64_t, WATCHED_SWAPS> m_intervals{};
    int64_t m_idleDue = 0;   // when the last idle frame was due to end (not pacing)
    bool m_idleDueSet = false;
    size_t m_seen = 0;
};
// At most this many frames a second for the windows made from now on (0: as
// many as the display shows); from the settings.
TK_API void setFrameRateCap(uint32_t framesPerSecond);
TK_API uint32_t frameRateCap();
} // namespace Platform
