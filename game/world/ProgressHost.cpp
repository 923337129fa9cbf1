/*
 * Gives callers a level manager to talk to even when no level runs. Each of four interfaces has
 * its own slot, paired with a fallback class that ignores reports and answers questions with
 * neutral values. The static install() and current() functions only forward to these slots, so
 * code such as the overlay can report a night without checking for a manager.
 */
#include "world/ProgressHost.h"

#include "shell/HostSlot.h"

namespace
{
// No level: nothing is counted or delivered, no goal demands anything, no
// table is there to name an unlock level, no skill and no thief runs.
class cNoLevelTrophies final : public iGMProgressTrophies
{
public:
    // The empty bodies drop what they are told: nothing is kept for a manager installed later.
    void setCounter(eTrophyType, int32_t) override {}
    void addCounter(eTrophyType, int32_t) override {}
    void checkProgress() override {}
    void countCollected(eItemType) override {}
    void countChainTask() override {}
    void countBucketTask(bool) override {}
    void countBagTask(bool) override {}
    void checkMadFarmer() override {}
    void checkFactoryTycoon() override {}
    void spoilTrophy(eTrophyType) override {}
    void onNightStarted() override {}
    void onNightEnded() override {}
    void checkUpgradeMaster() override {}
};

class cNoLevelGoal final : public iGMProgressGoal
{
public:
    // Zero means no demand, so a caller asking for any item sees nothing left to deliver.
    int32_t getGoalNeeded(eItemType) const override { return 0; }
    void deliverToGoal(eItemType) override {}
    // Leaves the level argument untouched, so callers must test the result before reading it.
    bool findUnlockLevel(const WString&, uint32_t&) const override { return false; }
};

class cNoLevelSkills final : public iGMProgressSkills
{
public:
    // The three answers agree: no helper skill runs, no button is ready and the speed skill is
    // off.
    int32_t getActiveHelperSkill() const override { return HELPER_NONE; }
    bool isReady(int) const override { return false; }
    bool isSpeedSkillOn() const override { return false; }
};

class cNoLevelThieves final : public iGMProgressThieves
{
public:
    void update(const Vector2&, float) override {}
    void onObjectRemoved(iGMTerrainObject*) override {}
};

using TrophySlot = cHostSlot<iGMProgressTrophies, cNoLevelTrophies>;
using GoalSlot = cHostSlot<iGMProgressGoal, cNoLevelGoal>;
using SkillSlot = cHostSlot<iGMProgressSkills, cNoLevelSkills>;
using ThiefSlot = cHostSlot<iGMProgressThieves, cNoLevelThieves>;
} // namespace

// The level must withdraw its manager before destroying it, or current() would go on handing it
// out.
void iGMProgressTrophies::install(iGMProgressTrophies* trophies) { TrophySlot::install(trophies); }

// Fetch this anew for each use: a reference kept across an install() still reaches the previous
// object.
iGMProgressTrophies& iGMProgressTrophies::current() { return TrophySlot::current(); }

void iGMProgressGoal::install(iGMProgressGoal* goal) { GoalSlot::install(goal); }

iGMProgressGoal& iGMProgressGoal::current() { return GoalSlot::current(); }

void iGMProgressSkills::install(iGMProgressSkills* skills) { SkillSlot::install(skills); }

iGMProgressSkills& iGMProgressSkills::current() { return SkillSlot::current(); }

void iGMProgressThieves::install(iGMProgressThieves* thieves) { ThiefSlot::install(thieves); }

iGMProgressThieves& iGMProgressThieves::current() { return ThiefSlot::current(); }
