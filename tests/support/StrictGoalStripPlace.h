#pragma once

#include "zora/GoalStripPlace.h"
#include "support/StrictCalls.h"

#include <functional>

// The goal strip's place as the product arrows ask it, for tests: a call
// fails the test unless the test set its handler in `on` (see StrictCalls.h)
// or overrides the method.
class StrictGoalStripPlace : public iGMGoalStripPlace
{
public:
    struct sHandlers
    {
        std::function<Vector2()> getTaskPanelPosition;
    } on;

    Vector2 getTaskPanelPosition() const override
    {
        return Strict::answer(on.getTaskPanelPosition, "iGMGoalStripPlace::getTaskPanelPosition");
    }
};
