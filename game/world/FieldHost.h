#pragma once

#include <cstdint>

class iGMTerrainObject;

// The field's object lists as the objects on it, the workers, the tutorial
// and the trophies ask them. The object manager keeps the lists and answers
// (see cGMObjectManager); a host installed in its place (a test's) answers
// instead. With neither, nothing is kept, found or counted.
class iGMFieldHost
{
public:
    virtual ~iGMFieldHost() = default;

    // Takes the object off the field without deleting it (its owner then
    // discards it).
    virtual void removeObject(iGMTerrainObject* object) = 0;
    // Tells every object on the field that the object leaves.
    virtual void broadcastObjectRemoved(iGMTerrainObject* object) = 0;
    virtual void addPlant(iGMTerrainObject* plant) = 0;
    virtual void removePlant(iGMTerrainObject* plant) = 0;
    // Every soil bed redraws its corners (beds came or went).
    virtual void updateSoilBorders() = 0;
    // The number-th (from 1) object of the type on the field, or null.
    virtual iGMTerrainObject* getObject(int32_t type, int32_t number) const = 0;
    // The n-th (from 1) soil bed whose plant gives the item kind, or that
    // has no plant for kind 0, counted in the order the beds came onto
    // the field; null when there are fewer.
    virtual iGMTerrainObject* getSoilWithPlant(int32_t item, int32_t n) const = 0;
    // Objects of the type id on the field now.
    virtual uint32_t countObjects(int32_t type) const = 0;
    // A hen house with a free sleeping place, or null (a hen bought now
    // would have no home).
    virtual iGMTerrainObject* findHenHouseWithPlace() const = 0;
    // A new object of the type put where the farm's start puts one (or on
    // the nearest free place): a lesson gives what it needs and the farm
    // lacks. Null when it cannot stand there.
    virtual iGMTerrainObject* placeAtStartPlace(int32_t type) = 0;

    // The installed host, else the running object manager, else the empty
    // field. Null removes the installed host.
    static void install(iGMFieldHost* host);
    static iGMFieldHost& current();
};
