#include "level/LevelWorld.h"

#include "workers/Character.h"
#include "world/Task.h"
#include "workers/WaypointManager.h"
#include "world/Actor.h"
#include "world/LessonHost.h"
#include "world/ObjectManager.h"
#include "zora/Bell.h"
#include "zora/CoconutPalm.h"
#include "zora/Plant.h"
#include "zora/Star.h"

namespace
{
cGMObjectManager* manager()
{
    return cGMObjectManager::getInstance();
}

iGMActor* farmer()
{
    const cGMObjectManager* objects = manager();
    return objects != nullptr ? dynamic_cast<iGMActor*>(objects->getCharacter()) : nullptr;
}

// What the farmer said of where the player held a thing no longer holds
// once the thing is down elsewhere or put back: its sign goes, or it would
// stand over ground where nothing is held any more.
void withdrawPlacingRefusals()
{
    auto* character = dynamic_cast<cGMCharacter*>(farmer());
    if (character == nullptr)
        return;
    character->withdrawRefusal(cGMCharacter::REASON_MARKED_PLACE);
    character->withdrawRefusal(cGMCharacter::REASON_IN_THE_WAY);
}
} // namespace

void iGMLevelWorld::placeStartObjects()
{
    if (cGMObjectManager* objects = manager())
        objects->loadStartObjects();
}

void iGMLevelWorld::rebuildAfterLoad()
{
    if (cGMObjectManager* objects = manager())
        objects->placeAllObjects();
}

void iGMLevelWorld::updateHover(const Vector2& terrainPoint)
{
    if (cGMObjectManager* objects = manager())
        objects->updateHover(terrainPoint);
}

void iGMLevelWorld::aimAt(const Vector2& terrainPoint)
{
    if (cGMObjectManager* objects = manager())
        objects->aimAt(terrainPoint);
}

void iGMLevelWorld::holdAt(const Vector2& terrainPoint)
{
    if (cGMObjectManager* objects = manager())
        objects->holdAt(terrainPoint);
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
    withdrawPlacingRefusals();
}

void iGMLevelWorld::cancelMove()
{
    if (cGMObjectManager* objects = manager())
        objects->cancelMove();
    withdrawPlacingRefusals();
}

bool iGMLevelWorld::buyCarriedObject()
{
    cGMObjectManager* objects = manager();
    if (objects == nullptr)
        return false;
    iGMTerrainObject* carried = objects->getCarried();
    auto* character = dynamic_cast<cGMCharacter*>(farmer());
    if (objects->buyCarriedObject()) {
        // Down on its mark: what he said of a click beside it no longer
        // holds, and would stand under the lesson's next hint.
        withdrawPlacingRefusals();
        return true;
    }
    // Held off the place the lesson marked for it: a seed bag has no
    // footprint to show that in red, so the farmer says it, as he says
    // why for every click he cannot carry out: over the bag the player
    // holds, where he looks.
    if (carried != nullptr && character != nullptr && !iGMLessonHost::current().isPlaceAllowed(carried->getPosition()))
        character->refuseAt(cGMCharacter::REASON_MARKED_PLACE, cGMCharacter::lookBoxOf(carried));
    else
        refuseTakenPlace(carried);
    return false;
}

void iGMLevelWorld::refuseTakenPlace(iGMTerrainObject* held)
{
    // The red marks show where the footprint overlaps what stands there,
    // but a small thing (a bag) hides its one mark under its own picture:
    // the farmer says it too, over what the player holds.
    const cGMObjectManager* objects = manager();
    auto* character = dynamic_cast<cGMCharacter*>(farmer());
    if (held != nullptr && objects != nullptr && character != nullptr && objects->standsOnTakenCells(held))
        character->refuseAt(cGMCharacter::REASON_IN_THE_WAY, cGMCharacter::lookBoxOf(held));
}

void iGMLevelWorld::takeObject(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = manager())
        objects->takeObject(object);
}

void iGMLevelWorld::placeObject(iGMTerrainObject* object, bool withSound)
{
    cGMObjectManager* objects = manager();
    if (objects == nullptr || object == nullptr)
        return;
    auto* character = dynamic_cast<cGMCharacter*>(farmer());
    // A moved thing held off the place the lesson marked for it stays in
    // hand, and the farmer says why, as for a bought one.
    if (!iGMLessonHost::current().isPlaceAllowed(object->getPosition())) {
        if (character != nullptr)
            character->refuseAt(cGMCharacter::REASON_MARKED_PLACE, cGMCharacter::lookBoxOf(object));
        return;
    }
    objects->placeObject(object, withSound);
    if (objects->getMoved() == object)
        refuseTakenPlace(object);
    else
        withdrawPlacingRefusals();
}

void iGMLevelWorld::sellObject(iGMTerrainObject* object)
{
    if (cGMObjectManager* objects = manager())
        objects->sellObject(object);
}

void iGMLevelWorld::ripenPlants()
{
    const cGMObjectManager* objects = manager();
    if (objects == nullptr)
        return;
    // A copy: entering a state may change the manager's lists.
    const std::vector<iGMTerrainObject*> plants = objects->getPlants();
    for (iGMTerrainObject* object : plants) {
        auto* plant = dynamic_cast<cGMPlant*>(object);
        if (plant == nullptr)
            continue;
        switch (plant->getState()) {
        case cGMPlant::GROW_STEMS:
        case cGMPlant::GROW_FRUITS:
        case cGMPlant::HIDE_FRUITS:
        case cGMPlant::NEED_WATER:
            plant->setState(cGMPlant::RIPE);
            // The fruits stand grown at once, as at the end of their curves.
            plant->completeFruitGrowth();
            break;
        default:
            break;
        }
    }
}

void iGMLevelWorld::addWaypoint(iGMTerrainObject* target)
{
    cGMWaypointManager* orders = cGMWaypointManager::getInstance();
    if (iGMActor* worker = farmer(); worker != nullptr && orders != nullptr && target != nullptr)
        orders->addWaypoint(worker, target);
}

void iGMLevelWorld::addWaypoint(const Vector2& terrainPoint)
{
    cGMWaypointManager* orders = cGMWaypointManager::getInstance();
    iGMActor* worker = farmer();
    if (auto* character = dynamic_cast<cGMCharacter*>(worker); character != nullptr && character->refuseBedAt(terrainPoint))
        return;
    if (worker != nullptr && orders != nullptr)
        orders->addWaypoint(worker, terrainPoint);
}

void iGMLevelWorld::cancelLastOrder()
{
    if (auto* character = dynamic_cast<cGMCharacter*>(farmer()))
        character->cancelLastOrder();
}

void iGMLevelWorld::refuseOrder(iGMTerrainObject* target, bool lessonLocked)
{
    if (auto* character = dynamic_cast<cGMCharacter*>(farmer()))
        character->refuseClick(target, lessonLocked);
}

bool iGMLevelWorld::isFarmerStoring() const
{
    const iGMActor* worker = farmer();
    return worker != nullptr && worker->getTask() != nullptr && worker->getTask()->getType() == TASK_TYPE_STORE_ITEMS;
}

void iGMLevelWorld::endWorkersTasks()
{
    const cGMObjectManager* objects = manager();
    if (objects == nullptr)
        return;
    for (iGMTerrainObject* worker : {objects->getCharacter(), objects->getHelper()})
        if (auto* actor = dynamic_cast<iGMActor*>(worker))
            actor->finishTask();
}

void iGMLevelWorld::ringBell(iGMTerrainObject* bell)
{
    if (auto* ringing = dynamic_cast<cGMBell*>(bell))
        ringing->ring();
}

void iGMLevelWorld::collectStar(iGMTerrainObject* star)
{
    if (auto* bonus = dynamic_cast<cGMStar*>(star))
        bonus->collect();
}

void iGMLevelWorld::shakePalm(iGMTerrainObject* palm)
{
    if (auto* coconutPalm = dynamic_cast<cGMCoconutPalm*>(palm))
        coconutPalm->shake();
}
