#pragma once

#include "shell/TypeNames.h"
#include "world/TerrainObject.h"

#include <cstdint>

class iGMActor;

// One input of a factory: a small object on it into which workers put raw
// products (item feeder, kind 5), wood (wood feeder, kind 5) or fruit for the
// working animal (forage feeder, kind 6), and from which the factory takes
// its recipe when a cycle starts. The factory creates, links and saves its
// feeders. Counts and capacities are unsigned and compared unsigned.
class iGMFeeder : public iGMTerrainObject
{
public:
    explicit iGMFeeder(cComponent* parent) : iGMTerrainObject(parent) {}

    // The count one production cycle takes, set by the factory.
    virtual void setPortion(uint32_t portion) { m_portion = portion; }
    // A cycle starts / stops (the wood feeder lights its fire, the forage
    // feeder sets its animal to work).
    virtual void startWork() = 0;
    virtual void stopWork() = 0;
    // The feeder holds fewer items than its capacity (false for forage).
    virtual bool canLoad() = 0;
    // Puts one carried item in.
    virtual void load() = 0;
    // Asks the working animal to get ready (forage feeders only).
    virtual void wakeSlave() {}
    // The working animal a forage feeder keeps (it leaves the field with
    // the feeder); none for the other feeders.
    virtual iGMActor* getSlave() const { return nullptr; }
    // At least n items (a forage feeder also needs its animal ready).
    virtual bool hasItems(uint32_t n) = 0;
    // Takes n items for a cycle (a forage feeder the n oldest fruits).
    virtual void takeItems(uint32_t n) = 0;
    virtual uint32_t getCount() const = 0;
    virtual uint32_t getCapacity() const = 0;

    // The kind it accepts (ITEM_NONE forage, ITEM_WOOD wood, else the product).
    int32_t getItemType() const { return m_item_type; }
    uint32_t getPortion() const { return m_portion; }

protected:
    int32_t m_item_type = ITEM_NONE;
    uint32_t m_portion = 0;
};
