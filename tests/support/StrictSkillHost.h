#pragma once

#include "progression/SkillManager.h"
#include "support/StrictCalls.h"

#include <functional>

// The skill bar as the skill manager sees it, for tests: a call fails the test
// unless the test set its handler in `on` (see StrictCalls.h) or overrides the
// method.
class StrictSkillHost : public iSkillHost
{
public:
    struct sHandlers
    {
        std::function<void(float)> refreshSkillBar;
        std::function<Vector2(float)> getBarPoint;
    } on;

    void refreshSkillBar(float fill) override
    {
        Strict::answer(on.refreshSkillBar, "iSkillHost::refreshSkillBar", fill);
    }
    Vector2 getBarPoint(float fill) override { return Strict::answer(on.getBarPoint, "iSkillHost::getBarPoint", fill); }
};
