#pragma once

#include "core/Color.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"

#include <cstdint>
#include <vector>

class iGMTerrainObject;

namespace UI
{
class cControl;
class cPanel;
} // namespace UI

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

// The level's effects, for everything that shows one: objects, workers, farm
// objects, the skills and the goal strip make an effect through this port and
// leave its making, its parent and its life to the interface, which
// implements it. The level installs the interface's effects for its life;
// until then no effect is made.
class iGMEffects
{
public:
    virtual ~iGMEffects() = default;

    // A floating text over the terrain point (the price of a sale).
    virtual void showFlyScore(const WString& text, const Vector2& terrainPoint, const Color& color) = 0;
    // The combo count shows over a worker.
    virtual void showCombo(const Vector2& position, uint32_t count, int32_t taskType) = 0;
    // A fading ghost of the body picture stays behind a running worker.
    virtual void leaveTrail(UI::cControl* body, const Vector2& position) = 0;
    // A paid start of a skill, for the helper or the farmer, with the
    // effect's particle count.
    virtual void startSkillEffect(bool helperSkill, unsigned count) = 0;
    // The storehouse took products: the accepted ones fly to the goal strip,
    // the refused ones go to the storehouse hamster (after the accepted ones
    // have flown, or at once when none were accepted).
    virtual void emitDelivery(iGMTerrainObject* storehouse, const std::vector<int32_t>& accepted,
                              const std::vector<int32_t>& refused) = 0;
    // A petal or a leaf starts falling.
    virtual void throwParticle(const sPlantParticle& particle) = 0;
    // The number of a production tray whose output is ready rises over it:
    // under the tray's panel, at the position and depth given in it.
    virtual void showTrayCount(UI::cPanel* tray, const Color& color, int32_t count, const Vector2& position,
                               float deep) = 0;
    // A collected star's combo points fly from the screen point to the
    // skill bar.
    virtual void flyComboPoints(const Vector2& screenPoint, int32_t points) = 0;
    // A counter of the goal strip emptied at the screen point: the part of
    // the goal it stood for is done.
    virtual void startTaskPartEffect(eItemType item, const Vector2& screenPoint) = 0;

    // The effects everything makes; null: no level, no effect.
    static void install(iGMEffects* effects);
    static iGMEffects& current();
};
