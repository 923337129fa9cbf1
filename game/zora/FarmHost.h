#pragma once

#include "core/Color.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <vector>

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
// effects that show a delivery or a falling leaf, and the sounds. The level
// loop implements it and installs it; until then the answers of no level
// stand: sounds play, no effect is made. (The field's lists are the object
// manager's, iGMFieldHost; the places to dig, replant or restock go to the
// helpers' memory, cGMAI, directly.)
class iGMFarmHost
{
public:
    virtual ~iGMFarmHost() = default;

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

// The running sound player's part (nothing without it): what a host
// answers playSound with.
namespace FarmField
{
void playSound(const WString& name, const Vector2& terrainPoint);
} // namespace FarmField
