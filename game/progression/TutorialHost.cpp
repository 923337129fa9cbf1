/*
 * Gives callers access to field objects through the general terrain object pointer, without their
 * knowing the concrete classes. Each helper that takes an object finds out what it is by its kind
 * or by a dynamic_cast; a null or unsuitable object leads to no action or to null, false, 0 or
 * ITEM_NONE. Plants, feeders and trays are reached through the links of the bed or factory they
 * belong to. The helpers keep no state of their own.
 */
#include "progression/TutorialHost.h"

#include "core/Time.h"
#include "core/Timer.h"
#include "shell/TypeNames.h"
#include "world/TerrainObject.h"
#include "zora/Animal.h"
#include "zora/DrinkingBowl.h"
#include "zora/Factory.h"
#include "world/Feeder.h"
#include "world/FieldQueries.h"
#include "world/ItemSource.h"
#include "zora/Plant.h"
#include "zora/ShellPool.h"
#include "workers/Tray.h"

namespace
{
// Returns the first match in link order, so further linked objects of the same kind are not seen.
iGMTerrainObject* findLinked(iGMTerrainObject* owner, int32_t kind)
{
    if (owner == nullptr)
        return nullptr;
    for (int32_t i = 0; i < owner->getLinkedCount(); ++i) {
        iGMTerrainObject* linked = owner->getLinked(i);
        if (linked != nullptr && linked->getKind() == kind)
            return linked;
    }
    return nullptr;
}
} // namespace

iGMTerrainObject* TutorialObjects::getPlant(iGMTerrainObject* bed)
{
    if (bed == nullptr || bed->getKind() != OBJECT_KIND_SOIL)
        return nullptr;
    return findLinked(bed, OBJECT_KIND_PLANT);
}

int32_t TutorialObjects::getPlantItem(iGMTerrainObject* object)
{
    // Accepts a bed or the plant itself. A bed is swapped for its plant, and an empty bed becomes
    // null and ends in ITEM_NONE below.
    if (object != nullptr && object->getKind() == OBJECT_KIND_SOIL)
        object = getPlant(object);
    if (object == nullptr || object->getKind() != OBJECT_KIND_PLANT)
        return ITEM_NONE;
    const auto* plant = dynamic_cast<const iGMItemSource*>(object);
    return plant != nullptr ? plant->getItemType() : ITEM_NONE;
}

bool TutorialObjects::isPlantRipe(iGMTerrainObject* bed)
{
    // A missing plant needs no test of its own: the cast of null yields null, and the result is
    // false.
    auto* plant = dynamic_cast<iGMItemSource*>(getPlant(bed));
    return plant != nullptr && plant->hasItem();
}

void TutorialObjects::setGrowthSpeed(iGMTerrainObject* plant, float speed)
{
    if (auto* crop = dynamic_cast<cGMPlant*>(plant))
        crop->setGrowthSpeed(speed);
}

void TutorialObjects::killPlant(iGMTerrainObject* plant)
{
    if (auto* crop = dynamic_cast<cGMPlant*>(plant))
        crop->setState(cGMPlant::DEAD);
}

void TutorialObjects::fillPortions(iGMTerrainObject* animal)
{
    if (auto* beast = dynamic_cast<iGMAnimal*>(animal))
        beast->fillPortions();
}

void TutorialObjects::emptyDrinkingBowl(iGMTerrainObject* bowl)
{
    if (auto* trough = dynamic_cast<cGMDrinkingBowl*>(bowl))
        trough->empty();
}

int32_t TutorialObjects::fillBagTo(iGMTerrainObject* bag, int32_t portions)
{
    auto* seeds = dynamic_cast<iGMSeedBag*>(bag);
    if (seeds == nullptr)
        return 0;
    // A full bag takes no more: each portion is tried once.
    for (int32_t tries = portions - seeds->getPortions(); tries > 0; --tries)
        seeds->returnPortion();
    // The real content, which can be below the number asked for when the bag is full, or above it
    // when it held more already.
    return seeds->getPortions();
}

void TutorialObjects::setProductionSpeed(iGMTerrainObject* factory, float factor)
{
    if (auto* building = dynamic_cast<cGMFactory*>(factory))
        building->speedFactor = factor;
}

iGMTerrainObject* TutorialObjects::getFeeder(iGMTerrainObject* factory, int32_t item)
{
    if (factory == nullptr)
        return nullptr;
    for (int32_t i = 0; i < factory->getLinkedCount(); ++i) {
        // A factory can have several feeders, so the item decides which one is meant; findLinked
        // compares the kind alone and could not tell them apart.
        auto* feeder = dynamic_cast<iGMFeeder*>(factory->getLinked(i));
        if (feeder != nullptr && feeder->getItemType() == item)
            return feeder;
    }
    return nullptr;
}

iGMTerrainObject* TutorialObjects::getTray(iGMTerrainObject* factory)
{
    return findLinked(factory, OBJECT_KIND_TRAY);
}

// A result of 0 can mean an empty holder or an object that is neither feeder nor tray.
uint32_t TutorialObjects::getCount(iGMTerrainObject* holder)
{
    if (const auto* feeder = dynamic_cast<const iGMFeeder*>(holder))
        return feeder->getCount();
    if (const auto* tray = dynamic_cast<const iGMTray*>(holder))
        return tray->getCount();
    return 0;
}

iGMTerrainObject* TutorialObjects::findTutorialShell()
{
    return cGMShellPool::findTutorialShell();
}

uint32_t TutorialObjects::getPortion(iGMTerrainObject* feeder)
{
    const auto* asFeeder = dynamic_cast<const iGMFeeder*>(feeder);
    return asFeeder != nullptr ? asFeeder->getPortion() : 0;
}

void TutorialObjects::setGamePaused(bool paused)
{
    // Acts on the one timer of this name and leaves other timers alone; when the time service or
    // the timer does not exist, nothing happens.
    if (iTime* time = iTime::getInstance())
        if (iTimer* timer = time->getTimer(u"game_timer"))
            timer->setPaused(paused);
}
