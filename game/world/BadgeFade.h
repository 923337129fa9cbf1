#pragma once

#include "core/Vector2.h"
#include "core/WString.h"

class iBezierFunction;

namespace UI
{
class cControl;
}

// The timing of a badge that shows over an object while the player points
// at it (the growth and water badges, a tray's or feeder's count bar): it
// waits its delay before it appears, plays its transition forwards over the
// transition's length, stays while wanted and for the delay after, then
// plays the transition backwards and hides.
struct sBadgeFade
{
    enum eState : int
    {
        HIDDEN = 0,
        APPEARING = 1,
        SHOWN = 2,
        DISAPPEARING = 3,
    };
    // What one frame asks of the badge beyond its transition values.
    enum eChange
    {
        STEADY,
        SHOW,
        HIDE,
    };

    eState state = HIDDEN;
    // Where the transition stands, 0..length.
    float time = 0.0f;
    // Seconds left of the delay before the next change.
    float countdown = 0.0f;
    float delay = 0.0f;
    // The transition: "scale" (percent) and "alpha" (0-255) curves of a
    // curve file, over the longer of the two.
    const iBezierFunction* scaleCurve = nullptr;
    const iBezierFunction* alphaCurve = nullptr;
    float length = 0.0f;

    // The curves of the file (none when it is not loaded).
    void loadTransition(const WString& curveFile);
    // The transition's values at its time on the badge: scale, alpha, and
    // the position from 0 to the end offset.
    void apply(UI::cControl& badge, const Vector2& endOffset) const;

    // One frame of dt seconds. Sets moved when the transition values changed
    // (appearing, disappearing, or just started or ended).
    eChange step(bool wanted, float dt, bool& moved);
    // Hidden at once, the delay starting over.
    void reset();
};
