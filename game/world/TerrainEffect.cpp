/*
 * Effects pin themselves to the terrain panel, start at once and stop and unpin when destroyed.
 * Every change of position or height goes through updateDeep, so the drawing order stays in step
 * with the place.
 */
#include "world/TerrainEffect.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "world/Terrain.h"

iGMTerrainEffect::iGMTerrainEffect(const Vector2& position) : UI::cPanel(cGMTerrain::getInstance())
{
    if (cGMTerrain* terrain = cGMTerrain::getInstance())
        terrain->pinChild(this, false);
    setPosition(position);
    show();
    enable();
    activate();
}

iGMTerrainEffect::~iGMTerrainEffect()
{
    hide();
    disable();
    deactivate();
    if (cGMTerrain* terrain = cGMTerrain::getInstance())
        terrain->unpinChild(this, true);
}

void iGMTerrainEffect::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    Utils::fromWString(m_height, ini->get(section, u"height"));
    updateDeep();
}

void iGMTerrainEffect::setPosition(const Vector2& position)
{
    UI::cPanel::setPosition(position);
    updateDeep();
}

void iGMTerrainEffect::setHeight(float height)
{
    m_height = height;
    updateDeep();
}

void iGMTerrainEffect::updateDeep()
{
    // At y 400 with height 20 the depth is 3420.
    setDeep(getPosition().y + DEPTH_BASE + m_height);
}
