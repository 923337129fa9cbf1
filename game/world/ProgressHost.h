#pragma once

#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/TypeNames.h"

#include <cstdint>

class iGMTerrainObject;

// What the objects of the field, the workers and the object manager tell the
// level's progression and ask of it, one interface per manager that owns the
// answer: the trophies count the player's work, the goal takes deliveries and
// names unlock levels, the skills answer whether they run, and the thieves
// follow the cursor and forget objects that leave (the tutorial answers
// through iGMLessonHost). Each manager implements its own; the level installs
// the running one and withdraws it before the manager goes. Until then the
// answers of no level stand: nothing is counted or delivered, everything is
// unlocked, no skill runs and no thief hears anything.

// The trophy manager's counters.
class iGMProgressTrophies
{
public:
    virtual ~iGMProgressTrophies() = default;

    virtual void setCounter(eTrophyType trophy, int32_t value) = 0;
    virtual void addCounter(eTrophyType trophy, int32_t amount) = 0;
    // Earns the trophies whose counters reached their goals.
    virtual void checkProgress() = 0;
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
    // The day-and-night overlay entered the night, or the day again.
    virtual void onNightStarted() = 0;
    virtual void onNightEnded() = 0;
    // An upgrade was bought: are all of them bought now?
    virtual void checkUpgradeMaster() = 0;

    // The trophies every object tells; null restores the answers of no level.
    static void install(iGMProgressTrophies* trophies);
    static iGMProgressTrophies& current();
};

// The level goal and the unlock tables.
class iGMProgressGoal
{
public:
    virtual ~iGMProgressGoal() = default;

    // How many more of the item the level's goal demands (0 without a goal).
    virtual int32_t getGoalNeeded(eItemType item) const = 0;
    // One of the item reaches the goal.
    virtual void deliverToGoal(eItemType item) = 0;
    // The level from which the named unlock column opens; false without the
    // level tables.
    virtual bool findUnlockLevel(const WString& name, uint32_t& level) const = 0;

    static void install(iGMProgressGoal* goal);
    static iGMProgressGoal& current();
};

// The skills that run.
class iGMProgressSkills
{
public:
    virtual ~iGMProgressSkills() = default;

    // The helper skill that runs (HELPER_NONE when none does).
    virtual int32_t getActiveHelperSkill() const = 0;
    // The skill's button may be used.
    virtual bool isReady(int skill) const = 0;
    // The farmer's speed skill runs.
    virtual bool isSpeedSkillOn() const = 0;

    static void install(iGMProgressSkills* skills);
    static iGMProgressSkills& current();
};

// The thieves of the field.
class iGMProgressThieves
{
public:
    virtual ~iGMProgressThieves() = default;

    // The thieves follow the terrain cursor for dt seconds.
    virtual void update(const Vector2& terrainCursor, float dt) = 0;
    // An object leaves the field: the thieves forget it.
    virtual void onObjectRemoved(iGMTerrainObject* object) = 0;

    static void install(iGMProgressThieves* thieves);
    static iGMProgressThieves& current();
};
