#pragma once

// A stage for the game shell's panels and loops: the button stage (settings,
// files in memory, the null renderer, resources, mouse input, a recording
// UI-sound hook) with a clock whose ticks the test sets, and helpers that
// write curve sets and configuration files into the resource manager.

#include "support/ButtonStage.h"
#include "support/MouseInput.h"

#include <string>
#include <utility>
#include <vector>

namespace Fixtures
{
// The manual clock whose time since start moves by a set step at every
// reading, as a real clock does while work is being timed.
class SteppingTime : public ManualTime
{
public:
    float getTimeSinceStart() const override
    {
        now += secondsPerReading;
        return now;
    }
    mutable float now = 0.0f;
    float secondsPerReading = 0.0f;
};

class ShellStage : public ButtonStage
{
protected:
    void SetUp() override;
    void TearDown() override;

    // One curve of a set: its name ("folder.channel" or "channel") and its
    // points (x, y), joined by straight segments.
    struct sCurve
    {
        std::string name;
        std::vector<std::pair<float, float>> points;
    };
    // Writes the curves as a curve set at the path and loads it.
    void addCurves(const WString& path, const std::vector<sCurve>& curves);
    // Sets both ticks (menu and game) to dt seconds and runs one frame.
    void step(float dt);
    // Runs frames of dt until the condition holds or the frames run out;
    // returns whether it held.
    template <class Condition>
    bool stepUntil(float dt, int frames, Condition condition)
    {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            step(dt);
        }
        return condition();
    }

    SteppingTime time;
};
} // namespace Fixtures
