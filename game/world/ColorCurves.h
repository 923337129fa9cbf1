#pragma once

#include "core/Color.h"
#include "core/WString.h"

#include <set>

class iBezierFunction;

// The four colour curves of one phase of the night overlay or of a light
// spot: red, green, blue and alpha over time, values 0..255, named prefix +
// ".r", ".g", ".b", ".a" in a curve set (without the dot for an empty
// prefix). Past its end a curve keeps its end value.
//
// A curve the set does not hold (or a set that is not loaded) is a constant
// that leaves the scene as it is under the brightening blend the overlay and
// the lights draw with: 0 for the colours, 255 for alpha. It never holds a
// phase open, and each missing name is logged once per owner.
class cGMColorCurves
{
public:
    enum eChannel
    {
        RED = 0,
        GREEN = 1,
        BLUE = 2,
        ALPHA = 3,
        CHANNEL_COUNT = 4,
    };

    static constexpr float MISSING_COLOR = 0.0f;
    static constexpr float MISSING_ALPHA = 255.0f;

    // owner names the class in the log line; reported keeps the names
    // already logged.
    void load(const WString& curveSet, const WString& prefix, const WString& owner, std::set<WString>& reported);

    // The colour at time t; over (when asked) tells whether every present
    // curve is past its end at t. A phase without any curve is never over.
    Color evaluate(float t, bool* over = nullptr) const;
    // The end of the alpha curve: the length of the phase; 0 without one.
    float getLength() const;
    bool hasCurve(eChannel channel) const { return m_curves[channel] != nullptr; }

private:
    const iBezierFunction* m_curves[CHANNEL_COUNT] = {};
};
