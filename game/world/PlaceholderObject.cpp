#include "world/PlaceholderObject.h"

#include "resources/UIni.h"
#include "shell/PictureHL.h"
#include "world/Terrain.h"

#include <cmath>

cGMPlaceholderObject::cGMPlaceholderObject(UI::cPanel* parent, eObjectKind kind)
    : iGMTerrainObject(parent), m_kind(kind)
{
    UI::cPanel* panel = cGMTerrain::getInstance() != nullptr ? cGMTerrain::getInstance() : parent;
    if (panel != nullptr)
        panel->pinChild(this, false);
    m_picture = new cPictureHL(this);
    pinChild(m_picture, true);
    setMainPicture(m_picture);
    show();
    enable();
    activate();
}

cGMPlaceholderObject::~cGMPlaceholderObject() = default;

void cGMPlaceholderObject::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    iGMTerrainObject::loadUIni(ini, u"COMMON");
    const WString look = !section.empty() && ini->hasSection(section) ? section : WString(u"COMMON");
    m_picture->loadUIni(ini, look);
}

void cGMPlaceholderObject::save(sSerializationRecord& record)
{
    record.data.writeValue(getPosition());
}

void cGMPlaceholderObject::load(sSerializationRecord& record)
{
    // A record too short for a whole position, or one that is no place at
    // all, keeps the object where it is: a broken position would break the
    // drawing order.
    Vector2 position;
    if (record.data.readWhole(position) && std::isfinite(position.x) && std::isfinite(position.y))
        setPosition(position);
}
