#pragma once

#include "world/ProgressHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level's progression as the field sees it, for tests: a call fails the
// test unless the test set its handler in `on` (see StrictCalls.h) or
// overrides the method.
class StrictProgressHost : public iGMProgressHost
{
public:
    struct sHandlers
    {
        std::function<void(eTrophyType, int32_t)> setTrophyCounter;
        std::function<void(eTrophyType, int32_t)> addTrophyCounter;
        std::function<void()> checkTrophies;
        std::function<void(eItemType)> countCollected;
        std::function<void()> countChainTask;
        std::function<void(bool)> countBucketTask;
        std::function<void(bool)> countBagTask;
        std::function<void()> checkMadFarmer;
        std::function<void()> checkFactoryTycoon;
        std::function<void(eTrophyType)> spoilTrophy;
        std::function<int32_t(eItemType)> getGoalNeeded;
        std::function<void(eItemType)> deliverToGoal;
        std::function<bool(const WString&, uint32_t&)> findUnlockLevel;
        std::function<int32_t()> getActiveHelperSkill;
        std::function<bool(int32_t)> isSkillReady;
        std::function<bool()> isSpeedSkillOn;
        std::function<void(const Vector2&, float)> updateThieves;
        std::function<void(iGMTerrainObject*)> forgetObject;
    } on;

    void setTrophyCounter(eTrophyType trophy, int32_t value) override
    {
        Strict::answer(on.setTrophyCounter, "iGMProgressHost::setTrophyCounter", trophy, value);
    }
    void addTrophyCounter(eTrophyType trophy, int32_t amount) override
    {
        Strict::answer(on.addTrophyCounter, "iGMProgressHost::addTrophyCounter", trophy, amount);
    }
    void checkTrophies() override { Strict::answer(on.checkTrophies, "iGMProgressHost::checkTrophies"); }
    void countCollected(eItemType item) override
    {
        Strict::answer(on.countCollected, "iGMProgressHost::countCollected", item);
    }
    void countChainTask() override { Strict::answer(on.countChainTask, "iGMProgressHost::countChainTask"); }
    void countBucketTask(bool reset) override
    {
        Strict::answer(on.countBucketTask, "iGMProgressHost::countBucketTask", reset);
    }
    void countBagTask(bool reset) override { Strict::answer(on.countBagTask, "iGMProgressHost::countBagTask", reset); }
    void checkMadFarmer() override { Strict::answer(on.checkMadFarmer, "iGMProgressHost::checkMadFarmer"); }
    void checkFactoryTycoon() override { Strict::answer(on.checkFactoryTycoon, "iGMProgressHost::checkFactoryTycoon"); }
    void spoilTrophy(eTrophyType trophy) override
    {
        Strict::answer(on.spoilTrophy, "iGMProgressHost::spoilTrophy", trophy);
    }
    int32_t getGoalNeeded(eItemType item) const override
    {
        return Strict::answer(on.getGoalNeeded, "iGMProgressHost::getGoalNeeded", item);
    }
    void deliverToGoal(eItemType item) override
    {
        Strict::answer(on.deliverToGoal, "iGMProgressHost::deliverToGoal", item);
    }
    bool findUnlockLevel(const WString& name, uint32_t& level) const override
    {
        return Strict::answer(on.findUnlockLevel, "iGMProgressHost::findUnlockLevel", name, level);
    }
    int32_t getActiveHelperSkill() const override
    {
        return Strict::answer(on.getActiveHelperSkill, "iGMProgressHost::getActiveHelperSkill");
    }
    bool isSkillReady(int32_t skill) const override
    {
        return Strict::answer(on.isSkillReady, "iGMProgressHost::isSkillReady", skill);
    }
    bool isSpeedSkillOn() const override
    {
        return Strict::answer(on.isSpeedSkillOn, "iGMProgressHost::isSpeedSkillOn");
    }
    void updateThieves(const Vector2& terrainCursor, float dt) override
    {
        Strict::answer(on.updateThieves, "iGMProgressHost::updateThieves", terrainCursor, dt);
    }
    void forgetObject(iGMTerrainObject* object) override
    {
        Strict::answer(on.forgetObject, "iGMProgressHost::forgetObject", object);
    }
};
