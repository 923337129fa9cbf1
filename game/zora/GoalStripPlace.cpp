#include "zora/GoalStripPlace.h"

#include "shell/HostSlot.h"

namespace
{
// No level, no strip: the arrows measure from the screen's corner.
class cNoGoalStrip final : public iGMGoalStripPlace
{
public:
    Vector2 getTaskPanelPosition() const override { return Vector2(0.0f, 0.0f); }
};
} // namespace

using GoalStripSlot = cHostSlot<iGMGoalStripPlace, cNoGoalStrip>;

void iGMGoalStripPlace::install(iGMGoalStripPlace* strip) { GoalStripSlot::install(strip); }

iGMGoalStripPlace& iGMGoalStripPlace::current() { return GoalStripSlot::current(); }
