#pragma once

#include "core/Vector2.h"

#include <cstdint>

class iGMTerrainObject;
class iGMTray;

namespace UI
{
class cPicture;
}

// What the object manager and the carried items ask of particular farm
// objects beyond the terrain-object base: small mix-ins the concrete classes
// add to their bases (the soil bed, the plant, the drinking bowl, the hen
// house, the cut house, the seed bag, the coconut palm). Callers find them
// with a cast; an object that does
// not carry the mix-in answers as noted on each (no plant, no water, no free
// place...), so a field of placeholder objects stays consistent.

// A soil bed (kind 20). Its plant is the linked object of kind 21.
class iGMSoilBed
{
public:
    virtual ~iGMSoilBed() = default;

    // The terrain point lies in the bed's area; false for a dead bed.
    // Without the mix-in: the object's click area decides.
    virtual bool containsPoint(const Vector2& terrainPoint) = 0;
    // The bed has life cycles left (a dead bed already gave back its soil
    // cell). Without the mix-in: true.
    virtual bool hasLifeCycles() const = 0;
    // Refreshes the corner pictures from the neighbouring soil cells.
    virtual void updateCorners() = 0;
    // Plants the seed (or item) kind on an empty bed; false when it already
    // carries a plant. Without the mix-in: nothing grows.
    virtual bool createPlant(int32_t seedKind) = 0;
};

// A plant (kind 21): its growth state (2 grown, 5 removed from its bed).
// Without the mix-in a plant counts as grown and its removal only hides it.
class iGMPlantGrowth
{
public:
    static constexpr int32_t STATE_RIPE = 2;
    // Thirsty: it grows no further until a worker waters it.
    static constexpr int32_t STATE_NEED_WATER = 4;
    static constexpr int32_t STATE_REMOVED = 5;
    static constexpr int32_t STATE_WITHER = 6;
    static constexpr int32_t STATE_DEAD = 7;

    virtual ~iGMPlantGrowth() = default;

    virtual int32_t getState() const = 0;
    virtual void setState(int32_t state) = 0;
};

// A drinking bowl (kind 16). Without the mix-in a bowl holds no water.
class iGMWaterHolder
{
public:
    virtual ~iGMWaterHolder() = default;

    virtual void setWater(int32_t amount) = 0;
    virtual bool hasWater() const = 0;
    // No water left, as a thief leaves it: whoever watches the animals'
    // water hears of it.
    virtual void empty() = 0;
};

// A hen house (kind 22): sleep places for chickens and poults. Without the
// mix-in it has no free place and no animals.
class iGMSleepHouse
{
public:
    virtual ~iGMSleepHouse() = default;

    // The list of free sleep places is not empty.
    virtual bool hasFreeSleepPlace() const = 0;
    // Gives the animal (a bought poult) the first free place; the animal
    // keeps this house as its home.
    virtual void assignSleepPlace(iGMTerrainObject* animal) = 0;
    // Sells every animal registered in the house (cGMObjectManager::sellObject).
    virtual void sellAnimals() = 0;
};

// A cut house (kind 23). Without the mix-in its queue has no room.
class iGMQueueHouse
{
public:
    virtual ~iGMQueueHouse() = default;

    virtual bool hasQueueRoom() const = 0;
    // The animal (a ready sheep or peacock) may be brought in now. Without
    // an override no animal is taken.
    virtual bool canPutAnimal(iGMTerrainObject* animal)
    {
        (void)animal;
        return false;
    }
    // The tray of its product (42 wool, 43 feathers), or null.
    virtual iGMTray* getProductTray(int32_t item)
    {
        (void)item;
        return nullptr;
    }
};

// A bag of seeds or soil (kind 9): a portion a worker carried away and did
// not use comes back (quantity + 1, portion pictures and progress updated).
class iGMSeedBag
{
public:
    virtual ~iGMSeedBag() = default;

    virtual void returnPortion() = 0;
    // Portions left in the bag.
    virtual int32_t getPortions() const = 0;
};

// A coconut palm (kind 28): the place where its fallen coconuts go.
class iGMPalmLink
{
public:
    virtual ~iGMPalmLink() = default;

    virtual void setCoconutPlace(iGMTerrainObject* place) = 0;
};

// A farm animal (kind 2) as the field and the workers handle it: the cursor
// over it, the orders that hold it, and the collection of its product.
class iGMFieldAnimal
{
public:
    virtual ~iGMFieldAnimal() = default;

    // 0 goat, 1 sheep, 2 peacock, 3 chicken, 4 poult.
    virtual int32_t getAnimalType() const = 0;
    // It has eaten enough for its product.
    virtual bool isReady() const = 0;
    // A click queues the collection (the KICK cursor otherwise).
    virtual bool canBeCollected() = 0;
    // May be picked up, led or chased now.
    virtual bool isFree() = 0;
    // An order on it holds it where it is; the order went away.
    virtual void startProducing() = 0;
    virtual void resetState() = 0;
    // The product is collected.
    virtual void takeProduct() = 0;
    // The bubble over it that shows what it needs or has ready (food,
    // water, its product), while one shows; null otherwise. A click on it
    // is a click on the animal.
    virtual UI::cPicture* getNeedBubble() const = 0;
};
