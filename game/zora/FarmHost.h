#pragma once

#include "core/Color.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <vector>

class cGMPlant;
class iGMTerrainObject;

namespace UI
{
class cPanel;
}

// A falling petal or leaf a plant throws (flowers bursting, a crop dying).
struct sPlantParticle
{
    float lifetime = 0.0f;
    // Terrain point where it starts.
    Vector2 start{0.0f, 0.0f};
    float speed = 0.0f;
    WString texture;
    WString curve;
    // Normalised, or (0, 0) for leaves that only fall.
    Vector2 direction{0.0f, 0.0f};
};

// What the crops, bags and the storehouse ask of the level around them: the
// object manager's lists (see FarmField) and the effects that show
// a delivery or a falling leaf. The level loop (with the object manager, the
// helpers' job search and the effects) implements it and installs it; until
// then the answers of no level stand: the object manager keeps the lists,
// no effect is made. (The places to dig, replant or restock go to the
// helpers' memory, cGMAI, directly.)
class iGMFarmHost
{
public:
    virtual ~iGMFarmHost() = default;

    // ---- the object manager
    // Takes the object off the field without deleting it (its owner then
    // discards it).
    virtual void removeObject(iGMTerrainObject* object) = 0;
    // Tells every object on the field that the object leaves.
    virtual void broadcastObjectRemoved(iGMTerrainObject* object) = 0;
    virtual void addPlant(cGMPlant* plant) = 0;
    virtual void removePlant(cGMPlant* plant) = 0;
    // Every soil bed redraws its corners (beds came or went).
    virtual void updateSoilBorders() = 0;
    // The number-th (from 1) object of the type on the field, or null.
    virtual iGMTerrainObject* getObject(int32_t type, int32_t number) = 0;

    // ---- effects
    // The storehouse took products: the accepted ones fly to the goal strip,
    // the refused ones go to the storehouse hamster (after the accepted ones
    // have flown, or at once when none were accepted).
    virtual void emitDelivery(iGMTerrainObject* storehouse, const std::vector<int32_t>& accepted,
                              const std::vector<int32_t>& refused) = 0;
    // A named sound of the sound player at a terrain point.
    virtual void playSound(const WString& name, const Vector2& terrainPoint) = 0;
    // A petal or a leaf starts falling.
    virtual void throwParticle(const sPlantParticle& particle) = 0;
    // The number of a production tray whose output is ready rises over it:
    // under the tray's panel, at the position and depth given in it.
    virtual void showTrayCount(UI::cPanel* tray, const Color& color, int32_t count, const Vector2& position,
                               float deep) = 0;
    // A collected star's combo points fly from the screen point to the
    // skill bar.
    virtual void flyComboPoints(const Vector2& screenPoint, int32_t points) = 0;

    // The host the farm objects ask; null restores the answers of no level.
    static void install(iGMFarmHost* host);
    static iGMFarmHost& current();
};

// The running object manager's and sound player's part (nothing without
// them): what a host answers the object manager's calls and playSound with.
namespace FarmField
{
void removeObject(iGMTerrainObject* object);
void broadcastObjectRemoved(iGMTerrainObject* object);
void addPlant(cGMPlant* plant);
void removePlant(cGMPlant* plant);
void updateSoilBorders();
iGMTerrainObject* getObject(int32_t type, int32_t number);
void playSound(const WString& name, const Vector2& terrainPoint);
} // namespace FarmField
