/*
 * Ties the shared insect cycle to thief time: while it lasts, flights end in hiding and the hidden
 * time stands still.
 */
#include "progression/Dragonfly.h"

#include "progression/AmbientLife.h"

cGMDragonfly::cGMDragonfly(cGraph* graph) : cGMHoverInsect(graph, Vector2(5.0f, 30.0f))
{
    construct(CONFIG_FILE);
}

cGMDragonfly::~cGMDragonfly() = default;

bool cGMDragonfly::hiddenTimeRuns() const
{
    return !Ambient::isThiefTime();
}

int32_t cGMDragonfly::stateAfterFlight() const
{
    return Ambient::isThiefTime() ? STATE_HIDDEN : STATE_HOVER;
}
