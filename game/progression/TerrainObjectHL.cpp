/*
 * Provides a hidden terrain marker with a picture as its child, and records the address of each
 * live marker in a static set. The constructor enters the address and the destructor removes it,
 * so isAlive can test a pointer without dereferencing it.
 */
#include "progression/TerrainObjectHL.h"

#include "core/UIni.h"
#include "ui/Picture.h"
#include "world/Terrain.h"

std::set<const cGMTerrainObjectHL*> cGMTerrainObjectHL::ms_live;

cGMTerrainObjectHL::cGMTerrainObjectHL(cComponent* parent) : iGMTerrainObject(parent)
{
    ms_live.insert(this);
    if (cGMTerrain* terrain = cGMTerrain::getInstance())
        terrain->pinChild(this, false);
    m_picture = new UI::cPicture(this);
    setMainPicture(m_picture);
    hide();
    activate();
}

cGMTerrainObjectHL::~cGMTerrainObjectHL()
{
    ms_live.erase(this);
}

void cGMTerrainObjectHL::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, section);
    m_picture->loadUIni(ini, section);
    m_picture->setDeep(0.0f);
    m_picture->show();
    pinChild(m_picture, true);
}

void cGMTerrainObjectHL::setDeep(float deep)
{
    iGMTerrainObject::setDeep(deep);
    // The picture is null until the constructor has made it.
    if (m_picture != nullptr)
        m_picture->setDeep(deep);
}
