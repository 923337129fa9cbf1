#pragma once

#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <vector>

class cGMPlant;
class iGMTerrainObject;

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
// object manager's lists (the object manager itself answers by default), the helpers' memory of places to dig, replant or
// restock, the tutorial's answers, and the effects that show a delivery or a
// falling leaf. The level loop (with the object manager, the helpers' job
// search and the effects) implements it and installs it; until then the
// defaults stand: the object manager keeps the lists, nobody keeps the
// helpers' memories, no lesson runs beyond what the tutorial manager says,
// and no effect is made.
class iGMFarmHost
{
public:
    virtual ~iGMFarmHost() = default;

    // ---- the object manager (defaults: the level's object manager, when
    // there is one)
    // Takes the object off the field without deleting it (its owner then
    // discards it).
    virtual void removeObject(iGMTerrainObject* object);
    // Tells every object on the field that the object leaves.
    virtual void broadcastObjectRemoved(iGMTerrainObject* object);
    virtual void addPlant(cGMPlant* plant);
    virtual void removePlant(cGMPlant* plant);
    // Every soil bed redraws its corners (beds came or went).
    virtual void updateSoilBorders();
    // The number-th (from 1) object of the type on the field, or null.
    virtual iGMTerrainObject* getObject(int32_t type, int32_t number);

    // ---- the helpers' memory (soil-net cells; (-1, -1) when none)
    virtual void rememberSoilCell(int32_t column, int32_t row)
    {
        (void)column;
        (void)row;
    }
    virtual void releaseSoilCell(int32_t column, int32_t row)
    {
        (void)column;
        (void)row;
    }
    virtual void rememberPlantCell(int32_t column, int32_t row, int32_t cropKind)
    {
        (void)column;
        (void)row;
        (void)cropKind;
    }
    virtual void releasePlantCell(int32_t column, int32_t row)
    {
        (void)column;
        (void)row;
    }
    virtual void rememberEmptiedBag(const Vector2& position, int32_t objectType)
    {
        (void)position;
        (void)objectType;
    }

    // ---- the tutorial (defaults: what the tutorial manager answers, when
    // one exists)
    // Enabled, campaign, levels 1-4: harvests use up nothing.
    virtual bool isTutorialActive() const;
    // The harvest lesson runs: ripe fruits keep their controllers' speed.
    virtual bool isHarvestLesson() const { return false; }
    // Raises a tutorial event with an object; true when the tutorial took it
    // (showed its hint).
    virtual bool tutorialEvent(int32_t event, iGMTerrainObject* object);

    // ---- effects
    // The storehouse took products: the accepted ones fly to the goal strip,
    // the refused ones go to the storehouse hamster (after the accepted ones
    // have flown, or at once when none were accepted).
    virtual void emitDelivery(iGMTerrainObject* storehouse, const std::vector<int32_t>& accepted,
                              const std::vector<int32_t>& refused)
    {
        (void)storehouse;
        (void)accepted;
        (void)refused;
    }
    // A named sound of the sound player at a terrain point (default: the
    // game's sound player, when there is one).
    virtual void playSound(const WString& name, const Vector2& terrainPoint);
    // A petal or a leaf starts falling.
    virtual void throwParticle(const sPlantParticle& particle) { (void)particle; }

    // The host the farm objects ask; null restores the defaults.
    static void install(iGMFarmHost* host);
    static iGMFarmHost& current();
};
