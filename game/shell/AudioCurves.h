#pragma once

#include "core/WString.h"

#include <vector>

class iBezierFunction;

// The curve sets an audio object reads its fades and volume curves from,
// held loaded (one reference each) for as long as the object lives. A set
// file or a curve that is missing is logged on "game" once per set and name
// for the whole run, and the caller then reads the curve as a constant
// (curveValue), so broken data never stops the music or the effects.
class cAudioCurves
{
public:
    cAudioCurves() = default;
    cAudioCurves(const cAudioCurves&) = delete;
    cAudioCurves& operator=(const cAudioCurves&) = delete;
    // Releases the sets this object loaded.
    ~cAudioCurves();

    // The curve of that name in the set (the set is loaded on first use), or
    // null when the set path is empty, the set file or the curve is missing.
    // who names the reader in the log line ("cMusicSetFiles::cMusicSetFiles").
    iBezierFunction* get(const WString& set, const WString& name, const WString& who);

private:
    bool hold(const WString& set, const WString& who);

    std::vector<WString> m_held;
};

// The curve's value at x; constant where there is no curve.
float curveValue(const iBezierFunction* curve, float x, float constant);
