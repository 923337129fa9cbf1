#pragma once

#include "core/Vector2.h"

// Where the level's goal strip stands on the screen, for the product arrows
// that point past it. The strip implements it and the level installs it for
// the strip's life; until then there is no strip, and the answer is the
// screen's corner.
class iGMGoalStripPlace
{
public:
    virtual ~iGMGoalStripPlace() = default;

    // The strip's screen position.
    virtual Vector2 getTaskPanelPosition() const = 0;

    // The strip the arrows ask; null: no strip.
    static void install(iGMGoalStripPlace* strip);
    static iGMGoalStripPlace& current();
};
