/*
 * Connects the level-world interface to the object manager singleton. Every operation looks the
 * manager up afresh, so none depends on when it is created or destroyed. Without a manager,
 * commands do nothing and the object queries return null.
 */
#include "world/LevelWorld.h"

#include "world/ObjectManager.h"

namespace
{
// May return null, so each caller tests the result before using it.
cGMObjectManager* manager()
{
    return cGMObjectManager::getInstance();
}
} // namespace

void iGMLevelWorld::placeStartObjects()
{
    if (cGMObjectManager* objects = manager())
        objects->loadStartObjects();
}

void iGMLevelWorld::rebuildAfterLoad()
{
    // Unlike placeStartObjects, this loads no start objects; it has the manager place the ones it
    // holds.
    if (cGMObjectManager* objects = manager())
        objects->placeAllObjects();
}

void iGMLevelWorld::updateHover(const Vector2& terrainPoint)
{
    if (cGMObjectManager* objects = manager())
        objects->updateHover(terrainPoint);
}

iGMTerrainObject* iGMLevelWorld::getHovered() const
{
    const cGMObjectManager* objects = manager();
    return objects != nullptr ? objects->getHovered() : nullptr;
}

iGMTerrainObject* iGMLevelWorld::getCarried() const
{
    const cGMObjectManager* objects = manager();
    return objects != nullptr ? objects->getCarried() : nullptr;
}

iGMTerrainObject* iGMLevelWorld::getMoved() const
{
    const cGMObjectManager* objects = manager();
    return objects != nullptr ? objects->getMoved() : nullptr;
}

void iGMLevelWorld::cancelPlacing()
{
    if (cGMObjectManager* objects = manager())
        objects->cancelPlacing();
}

void iGMLevelWorld::cancelMove()
{
    if (cGMObjectManager* objects = manager())
        objects->cancelMove();
}

bool iGMLevelWorld::buyCarriedObject()
{
    cGMObjectManager* objects = manager();
    // False covers both a missing manager and a purchase the manager turned down; the caller
    // cannot tell them apart.
    return objects != nullptr && objects->buyCarriedObject();
}

void iGMLevelWorld::takeObject(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = manager())
        objects->takeObject(object);
}

void iGMLevelWorld::placeObject(iGMTerrainObject* object, bool withSound)
{
    if (cGMObjectManager* objects = manager())
        objects->placeObject(object, withSound);
}

void iGMLevelWorld::sellObject(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = manager())
        objects->sellObject(object);
}
