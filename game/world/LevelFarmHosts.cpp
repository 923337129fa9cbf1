/*
 * Forwards what farm objects and workers ask to the level's object manager. The manager is fetched
 * from the loop at every call and never kept, so a call made while there is none is harmless:
 * changes are dropped, lookups give null and yes/no questions give false. Only isPlaying does
 * without the manager and reads the loop's state.
 */
#include "world/LevelFarmHosts.h"

#include "world/GameLoop.h"
#include "world/ObjectManager.h"
#include "world/TerrainObject.h"
#include "zora/Plant.h"

cGMLevelFarmHosts::cGMLevelFarmHosts(cGMGameLoop& loop) : m_loop(loop) {}

void cGMLevelFarmHosts::removeObject(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = m_loop.getObjectManager())
        objects->removeObject(object, false);
}

void cGMLevelFarmHosts::broadcastObjectRemoved(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = m_loop.getObjectManager())
        objects->broadcastObjectRemoved(object);
}

void cGMLevelFarmHosts::addPlant(cGMPlant* plant)
{
    if (cGMObjectManager* objects = m_loop.getObjectManager())
        objects->addPlant(plant);
}

void cGMLevelFarmHosts::removePlant(cGMPlant* plant)
{
    if (cGMObjectManager* objects = m_loop.getObjectManager())
        objects->removePlant(plant);
}

void cGMLevelFarmHosts::updateSoilBorders()
{
    if (cGMObjectManager* objects = m_loop.getObjectManager())
        objects->updateSoilBorders();
}

iGMTerrainObject* cGMLevelFarmHosts::getObject(int32_t type, int32_t number)
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    return objects != nullptr ? objects->getObject(type, number) : nullptr;
}

iGMTerrainObject* cGMLevelFarmHosts::getFarmer() const
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    return objects != nullptr ? objects->getCharacter() : nullptr;
}

bool cGMLevelFarmHosts::canDigAt(const Vector2& point)
{
    // The dig test is static and needs no instance; the manager's presence is asked separately, so
    // that no ground counts as diggable without one.
    return m_loop.getObjectManager() != nullptr && cGMObjectManager::canDigAt(point);
}

iGMTerrainObject* cGMLevelFarmHosts::findFreeSoilAt(const Vector2& point)
{
    cGMObjectManager* objects = m_loop.getObjectManager();
    return objects != nullptr ? objects->findFreeSoilAt(point) : nullptr;
}

bool cGMLevelFarmHosts::addPlacedObject(iGMTerrainObject* object)
{
    cGMObjectManager* objects = m_loop.getObjectManager();
    // All refusals come before the first change, so on false the object has been neither added nor
    // placed and remains the caller's concern.
    if (objects == nullptr || object == nullptr || !objects->canPlace(object))
        return false;
    // The object joins the manager's bookkeeping first and is put on the terrain second; canPlace
    // was asked while it was still outside.
    objects->addObject(object);
    objects->placeObject(object, false);
    return true;
}

iGMTerrainObject* cGMLevelFarmHosts::getSoilWithPlant(int32_t item, int32_t n)
{
    const cGMObjectManager* objects = m_loop.getObjectManager();
    return objects != nullptr ? objects->getSoilWithPlant(item, n) : nullptr;
}

bool cGMLevelFarmHosts::isPlaying() const
{
    return m_loop.getState() == cGMGameLoop::STATE_PLAY;
}
