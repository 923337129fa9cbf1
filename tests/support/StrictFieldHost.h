/*
 * Answers the field's lookups and takes its list changes through handlers, without keeping a list
 * of objects. A lookup with no handler records a failure and yields a null pointer or a count of
 * 0, and the code under test goes on with that answer. Changes and lookups are not linked: a test
 * that needs addPlant to affect a later getSoilWithPlant must share a variable between the two
 * handlers.
 */
#pragma once

#include "world/FieldHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The field's object lists as the objects see them, for tests: a call fails
// the test unless the test set its handler in `on` (see StrictCalls.h) or
// overrides the method. Installed, it answers in place of the object
// manager.
class StrictFieldHost : public iGMFieldHost
{
public:
    // A fixed answer ignores the arguments: with countObjects set to Strict::returns(3u), type 1
    // and type 9 both count 3.
    struct sHandlers
    {
        std::function<void(iGMTerrainObject*)> removeObject;
        // Separate from removeObject: removing an object through this host does not broadcast it
        // unless the test's removeObject handler does so itself.
        std::function<void(iGMTerrainObject*)> broadcastObjectRemoved;
        std::function<void(iGMTerrainObject*)> addPlant;
        std::function<void(iGMTerrainObject*)> removePlant;
        std::function<void()> updateSoilBorders;
        std::function<iGMTerrainObject*(int32_t, int32_t)> getObject;
        std::function<iGMTerrainObject*(int32_t, int32_t)> getSoilWithPlant;
        std::function<uint32_t(int32_t)> countObjects;
        std::function<iGMTerrainObject*()> findHenHouseWithPlace;
        std::function<iGMTerrainObject*(int32_t)> placeAtStartPlace;
    } on;

    void removeObject(iGMTerrainObject* object) override
    {
        Strict::answer(on.removeObject, "iGMFieldHost::removeObject", object);
    }
    void broadcastObjectRemoved(iGMTerrainObject* object) override
    {
        Strict::answer(on.broadcastObjectRemoved, "iGMFieldHost::broadcastObjectRemoved", object);
    }
    void addPlant(iGMTerrainObject* plant) override { Strict::answer(on.addPlant, "iGMFieldHost::addPlant", plant); }
    void removePlant(iGMTerrainObject* plant) override
    {
        Strict::answer(on.removePlant, "iGMFieldHost::removePlant", plant);
    }
    void updateSoilBorders() override { Strict::answer(on.updateSoilBorders, "iGMFieldHost::updateSoilBorders"); }
    // The lookups are const, yet their handlers may still change variables they captured, for
    // example to count the calls, because calling a std::function is a const operation.
    iGMTerrainObject* getObject(int32_t type, int32_t number) const override
    {
        return Strict::answer(on.getObject, "iGMFieldHost::getObject", type, number);
    }
    iGMTerrainObject* getSoilWithPlant(int32_t item, int32_t n) const override
    {
        return Strict::answer(on.getSoilWithPlant, "iGMFieldHost::getSoilWithPlant", item, n);
    }
    uint32_t countObjects(int32_t type) const override
    {
        return Strict::answer(on.countObjects, "iGMFieldHost::countObjects", type);
    }
    iGMTerrainObject* findHenHouseWithPlace() const override
    {
        return Strict::answer(on.findHenHouseWithPlace, "iGMFieldHost::findHenHouseWithPlace");
    }
    iGMTerrainObject* placeAtStartPlace(int32_t type) override
    {
        return Strict::answer(on.placeAtStartPlace, "iGMFieldHost::placeAtStartPlace", type);
    }
};
