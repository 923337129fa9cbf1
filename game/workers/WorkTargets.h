#pragma once

// What the worker tasks and the helper's planner need of the farm objects
// they work on (factories, the night stall, forage feeders, drinking bowls,
// hen houses, storages, and the sheep's lead and the peacock's and chicken's
// pick-up), as a small interface each object's class takes on, so that the
// workers do not depend on the farm objects' classes. A task whose target does not have its interface fails (or,
// for an order, the worker only walks there).

#include "shell/TypeNames.h"
#include "shell/ItemKinds.h"
#include "world/FieldQueries.h"

#include <cstdint>
#include <vector>

class iGMFeeder;
class iGMTray;
class cGMCharacterHands;
class iGMTerrainObject;
class iGMWorker;

// A production building (object kind 4).
class iGMWorkFactory
{
public:
    virtual ~iGMWorkFactory() = default;
    // It needs a repair kit.
    virtual bool isBroken() const = 0;
    virtual void repair() = 0;
    // Its feeder for the item kind (ITEM_NONE: its forage feeder), or null.
    virtual iGMFeeder* getFeeder(int32_t item) = 0;
    // The shelf its products come out on (its item kind is the factory's
    // product), or null.
    virtual iGMTray* getOutputTray() { return nullptr; }
};

// A forage feeder (object kind 6) that takes fruit for its working animal.
class iGMWorkForage
{
public:
    virtual ~iGMWorkForage() = default;
    virtual bool canAcceptForage(int32_t item) = 0;
    virtual void loadForage(int32_t item) = 0;
};

// The night stall (object kind 24): fruit fills it by portions.
class iGMWorkStall
{
public:
    virtual ~iGMWorkStall() = default;
    virtual uint32_t getLoad() const = 0;
    virtual void setLoad(uint32_t load) = 0;
    // "load_portion" and "capacity".
    virtual uint32_t getLoadPortion() const = 0;
    virtual uint32_t getCapacity() const = 0;
    virtual void updateFill() = 0;
};

// A drinking bowl (object kind 16, or a hen house's own).
class iGMWorkBowl
{
public:
    virtual ~iGMWorkBowl() = default;
    // Pours the buckets of water in.
    virtual void fill(int32_t buckets) = 0;
    // Less water in it than it holds.
    virtual bool hasRoom() const = 0;
};

// A hen house (object kind 22): its own drinking bowl.
class iGMWorkHenHouse
{
public:
    virtual ~iGMWorkHenHouse() = default;
    virtual iGMTerrainObject* getDrinkingBowl() = 0;
    // The tray its eggs are laid on, or null.
    virtual iGMTray* getEggTray() { return nullptr; }
};

// A storage (object kind 25): hands of its own that swap loads with a
// worker's.
class iGMWorkStorage
{
public:
    virtual ~iGMWorkStorage() = default;
    virtual cGMCharacterHands& getStorageHands() = 0;
};

// What a worker does to an animal it picks up or leads.
class iGMWorkAnimal
{
public:
    virtual ~iGMWorkAnimal() = default;
    // A sheep follows the worker on the lead (the lead picture shows).
    virtual void setLeadingWorker(iGMWorker* worker) { (void)worker; }
    // A peacock rides on the worker's hands.
    virtual void setCarryingWorker(iGMWorker* worker) { (void)worker; }
    // A chicken was picked up: it leaves the field and lives on as the
    // carried item.
    virtual void setPickedUp(bool picked) { (void)picked; }
};

// A plant (object kind 21) as its gardener tends it: its growth state
// (iGMPlantGrowth), its fruit, its bed.
class iGMWorkPlant : public iGMPlantGrowth
{
public:
    // The fruit kind it bears; grass bears none to harvest.
    virtual int32_t getCropKind() const = 0;
    virtual bool isGrass() const = 0;
    // A ripe fruit hangs on it; one is picked.
    virtual bool hasItem() = 0;
    virtual void takeItem() = 0;
    // The bed it grows in.
    virtual iGMTerrainObject* getBedObject() const = 0;
    virtual void water() = 0;
    // The fruits show their harvest while a worker picks them; a harvest
    // that ends early completes their growth.
    virtual void playHarvestAnimation() = 0;
    virtual void completeFruitGrowth() = 0;

    // The seed kind of a crop kind (grass seed for grass); any other kind is
    // its own.
    static int32_t seedOf(int32_t crop)
    {
        return ItemKinds::seedOfCrop(crop);
    }
};

// A soil bed (object kind 20) as its gardener tends it.
class iGMWorkBed : public iGMSoilBed
{
public:
    // The plant growing in it, or null while it is empty.
    virtual iGMWorkPlant* getWorkPlant() const = 0;
    // The soil cell the digging reserved is the bed's own now.
    virtual void releaseCell() = 0;
};

// A working animal (object kind 3) that must be awake before its feeder is
// filled.
class iGMWorkSlave
{
public:
    virtual ~iGMWorkSlave() = default;
    virtual bool isSleeping() const = 0;
    // Stands up and hurries.
    virtual void wakeUp() = 0;
};

// The storehouse (object kind 8): takes deliveries.
class iGMWorkStorehouse
{
public:
    virtual ~iGMWorkStorehouse() = default;
    // Hands over the carried item kinds: true when any product was among
    // them (the worker's hands are then emptied).
    virtual bool storeItems(const std::vector<int32_t>& items) = 0;
};
