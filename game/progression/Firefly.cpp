/*
 * Ties the shared insect cycle to thief time, outside which flights end in hiding, and adds a
 * light that bobs with the body.
 */
#include "progression/Firefly.h"

#include "progression/AmbientLife.h"
#include "world/Flashlight.h"

cGMFirefly::cGMFirefly(cGraph* graph) : cGMHoverInsect(graph, Vector2(5.0f, 10.0f))
{
    m_light = new cGMFlashlight(this, LIGHT_FILE);
    m_light_base = m_light->getPosition();
    // The light keeps its own depth: it shines over the night overlay.
    pinChild(m_light, false);
    m_light->show();
    // Comes last because construct() already bobs once, which places the light from m_light_base.
    construct(CONFIG_FILE);
}

cGMFirefly::~cGMFirefly() = default;

bool cGMFirefly::hiddenTimeRuns() const
{
    return Ambient::isThiefTime();
}

int32_t cGMFirefly::stateAfterFlight() const
{
    return Ambient::isThiefTime() ? STATE_HOVER : STATE_HIDDEN;
}

void cGMFirefly::placeLifted(float height)
{
    if (m_light != nullptr)
        m_light->setPosition(m_light_base + Vector2(0.0f, -height));
}
