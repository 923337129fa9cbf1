#pragma once

#include "core/Vector2.h"

#include <cstdint>

class iGMTerrainObject;

// What the level loop asks of the objects on the field, the farmer's order
// queue and the few objects a click acts on directly. The objects go to the
// level's object manager and the orders to its waypoint manager (nothing
// without them).
class iGMLevelWorld
{
public:
    virtual ~iGMLevelWorld() = default;

    // ---- the object manager
    // The level's start objects on the field.
    virtual void placeStartObjects();
    // After a saved level was read: nets and obstacles of every loaded object.
    virtual void rebuildAfterLoad();
    // The hover pass at the cursor's terrain point.
    virtual void updateHover(const Vector2& terrainPoint);
    // The object under the terrain point becomes the hovered one.
    virtual void aimAt(const Vector2& terrainPoint);
    // The object in hand brought to the terrain point (see cGMObjectManager).
    virtual void holdAt(const Vector2& terrainPoint);
    virtual iGMTerrainObject* getHovered() const;
    // A bought object not yet put down, and a placed object picked up.
    virtual iGMTerrainObject* getCarried() const;
    virtual iGMTerrainObject* getMoved() const;
    // Drops the carried object; puts the moved one back where it was.
    virtual void cancelPlacing();
    virtual void cancelMove();
    // Tries to put the carried object down at the cursor; true when it
    // stands. Refused, the farmer says why over it (off the lesson's mark,
    // or something in the way); so he does for a moved object.
    virtual bool buyCarriedObject();
    virtual void takeObject(iGMTerrainObject* object);
    // Puts the moved object down; held off the lesson's mark, or over what
    // stands there, it stays in hand and the farmer says why.
    virtual void placeObject(iGMTerrainObject* object, bool withSound);
    virtual void sellObject(iGMTerrainObject* object);
    // Every growing plant on the field ripens at once (debug); a withering,
    // dead or removed one is left as it is.
    virtual void ripenPlants();

    // ---- the farmer's orders
    virtual void addWaypoint(iGMTerrainObject* target);
    virtual void addWaypoint(const Vector2& terrainPoint);
    virtual void cancelLastOrder();
    // A click on the object that gives no order (the lesson keeps it, or a
    // ready animal the farmer cannot take now): he says why where he stands.
    virtual void refuseOrder(iGMTerrainObject* target, bool lessonLocked);
    // The farmer is carrying goods into the storehouse (the day's end waits).
    virtual bool isFarmerStoring() const;
    // A new day: the farmer and the helper end the task they were on (a
    // walk to an order that went with the day before) and stand where they
    // are, idle, until the new day gives them work.
    virtual void endWorkersTasks();

    // ---- direct actions of a click
    // Rings a bell (a swinging bell ignores the click).
    virtual void ringBell(iGMTerrainObject* bell);
    // A star gives its combo points and goes.
    virtual void collectStar(iGMTerrainObject* star);
    // A coconut palm shakes a ripe coconut loose.
    virtual void shakePalm(iGMTerrainObject* palm);

private:
    // The held object was not put down because its footprint overlaps what
    // stands there: the farmer says so over it.
    static void refuseTakenPlace(iGMTerrainObject* held);
};
