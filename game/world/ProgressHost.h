#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"

#include <cstdint>

class iGMTerrainObject;

// What the objects of the field, the workers and the object manager tell the
// level's progression and ask of it: the trophies count the player's work,
// the goal takes deliveries and names unlock levels, the skills answer
// whether they run, and the thieves follow the cursor and forget objects
// that leave (the tutorial answers through iGMLessonHost). The level
// implements it by forwarding to its trophy, goal, skill and thief
// managers, and installs it; until then the answers of no level stand:
// nothing is counted or delivered, everything is unlocked and no skill runs.
class iGMProgressHost
{
public:
    virtual ~iGMProgressHost() = default;

    // ---- the trophies
    virtual void setTrophyCounter(eTrophyType trophy, int32_t value) = 0;
    virtual void addTrophyCounter(eTrophyType trophy, int32_t amount) = 0;
    // Earns the trophies whose counters reached their goals.
    virtual void checkTrophies() = 0;
    // A harvested, produced or taken item.
    virtual void countCollected(eItemType item) = 0;
    // A milking or cutting in a chain; a watering (or with reset the run
    // broke); a planting from the same bag (or with reset another bag).
    virtual void countChainTask() = 0;
    virtual void countBucketTask(bool reset) = 0;
    virtual void countBagTask(bool reset) = 0;
    // An animal or a factory came onto the field.
    virtual void checkMadFarmer() = 0;
    virtual void checkFactoryTycoon() = 0;
    // The level can no longer earn the trophy (an animal went hungry or
    // thirsty: TROPHY_CAREFUL_CATTLEMAN, TROPHY_FASTEST_FILLER).
    virtual void spoilTrophy(eTrophyType trophy) = 0;

    // ---- the goal
    // How many more of the item the level's goal demands (0 without a goal).
    virtual int32_t getGoalNeeded(eItemType item) const = 0;
    // One of the item reaches the goal.
    virtual void deliverToGoal(eItemType item) = 0;
    // The level from which the named unlock column opens; false without the
    // level tables.
    virtual bool findUnlockLevel(const WString& name, uint32_t& level) const = 0;

    // ---- the skills
    // The helper skill that runs (HELPER_NONE when none does).
    virtual int32_t getActiveHelperSkill() const = 0;
    // The skill's button may be used.
    virtual bool isSkillReady(int32_t skill) const = 0;
    // The farmer's speed skill runs.
    virtual bool isSpeedSkillOn() const = 0;

    // ---- the thieves and objects leaving
    // The thieves follow the terrain cursor for dt seconds.
    virtual void updateThieves(const Vector2& terrainCursor, float dt) = 0;
    // An object leaves the field: the thieves forget it.
    virtual void forgetObject(iGMTerrainObject* object) = 0;

    // The host every object asks; null restores the answers of no level.
    static void install(iGMProgressHost* host);
    static iGMProgressHost& current();
};

// What the objects are told while no level runs (the host that stands until a
// level installs its own): no trophy, no goal, no skill, no thief.
// Not a base of the level's host, which answers every question itself.
class cGMNoLevelProgressHost : public iGMProgressHost
{
public:
    void setTrophyCounter(eTrophyType trophy, int32_t value) override;
    void addTrophyCounter(eTrophyType trophy, int32_t amount) override;
    void checkTrophies() override;
    void countCollected(eItemType item) override;
    void countChainTask() override;
    void countBucketTask(bool reset) override;
    void countBagTask(bool reset) override;
    void checkMadFarmer() override;
    void checkFactoryTycoon() override;
    void spoilTrophy(eTrophyType trophy) override;
    int32_t getGoalNeeded(eItemType item) const override;
    void deliverToGoal(eItemType item) override;
    bool findUnlockLevel(const WString& name, uint32_t& level) const override;
    int32_t getActiveHelperSkill() const override;
    bool isSkillReady(int32_t skill) const override;
    bool isSpeedSkillOn() const override;
    void updateThieves(const Vector2& terrainCursor, float dt) override;
    void forgetObject(iGMTerrainObject* object) override;
};
