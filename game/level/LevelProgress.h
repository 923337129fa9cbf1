#pragma once

#include "world/ProgressHost.h"

// The level's progression as the field hears it: each event and question of
// the objects, the workers and the object manager goes to the running
// trophy, goal, skill or thief manager (nothing happens, and no goal or
// skill answers, while that manager is not there). The level
// host is one; a test of the objects with real managers installs one alone.
class cGMLevelProgress : public iGMProgressHost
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
