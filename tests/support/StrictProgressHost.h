/*
 * Splits the level's progression into four independent strict hosts: trophies, goal, skills and
 * thieves. Each has its own `on` set, so a handler set on one has no effect on the others, and a
 * test needs only the hosts its code reaches. Calls are forwarded one to one, and no counter, goal
 * or skill state is kept between them. Where a result is due and no handler is set, the caller
 * gets false or 0 along with the recorded failure.
 */
#pragma once

#include "world/ProgressHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level's progression as the field sees it, for tests, one strict host
// per manager: a call fails the test unless the test set its handler in `on`
// (see StrictCalls.h) or overrides the method.
class StrictProgressTrophies : public iGMProgressTrophies
{
public:
    struct sHandlers
    {
        // No total is kept: setCounter with 5 followed by addCounter with 2 reaches two handlers,
        // and gives 7 only if the test adds them up in a shared variable.
        std::function<void(eTrophyType, int32_t)> setCounter;
        std::function<void(eTrophyType, int32_t)> addCounter;
        std::function<void()> checkProgress;
        std::function<void(eItemType)> countCollected;
        std::function<void()> countChainTask;
        // The flag is the caller's reset argument, handed on as it is. A handler that counts calls
        // should look at it, or resets are counted as tasks.
        std::function<void(bool)> countBucketTask;
        std::function<void(bool)> countBagTask;
        std::function<void()> checkMadFarmer;
        std::function<void()> checkFactoryTycoon;
        std::function<void(eTrophyType)> spoilTrophy;
        std::function<void()> onNightStarted;
        std::function<void()> onNightEnded;
        std::function<void()> checkUpgradeMaster;
    } on;

    void setCounter(eTrophyType trophy, int32_t value) override
    {
        Strict::answer(on.setCounter, "iGMProgressTrophies::setCounter", trophy, value);
    }
    void addCounter(eTrophyType trophy, int32_t amount) override
    {
        Strict::answer(on.addCounter, "iGMProgressTrophies::addCounter", trophy, amount);
    }
    void checkProgress() override { Strict::answer(on.checkProgress, "iGMProgressTrophies::checkProgress"); }
    void countCollected(eItemType item) override
    {
        Strict::answer(on.countCollected, "iGMProgressTrophies::countCollected", item);
    }
    void countChainTask() override { Strict::answer(on.countChainTask, "iGMProgressTrophies::countChainTask"); }
    void countBucketTask(bool reset) override
    {
        Strict::answer(on.countBucketTask, "iGMProgressTrophies::countBucketTask", reset);
    }
    void countBagTask(bool reset) override
    {
        Strict::answer(on.countBagTask, "iGMProgressTrophies::countBagTask", reset);
    }
    void checkMadFarmer() override { Strict::answer(on.checkMadFarmer, "iGMProgressTrophies::checkMadFarmer"); }
    void checkFactoryTycoon() override
    {
        Strict::answer(on.checkFactoryTycoon, "iGMProgressTrophies::checkFactoryTycoon");
    }
    void spoilTrophy(eTrophyType trophy) override
    {
        Strict::answer(on.spoilTrophy, "iGMProgressTrophies::spoilTrophy", trophy);
    }
    void onNightStarted() override { Strict::answer(on.onNightStarted, "iGMProgressTrophies::onNightStarted"); }
    void onNightEnded() override { Strict::answer(on.onNightEnded, "iGMProgressTrophies::onNightEnded"); }
    void checkUpgradeMaster() override
    {
        Strict::answer(on.checkUpgradeMaster, "iGMProgressTrophies::checkUpgradeMaster");
    }
};

// Answers what the goal still needs and takes deliveries, with no link between the two. If
// getGoalNeeded is to fall from 3 to 2 after a delivery, the deliverToGoal handler must lower the
// variable that the other handler returns.
class StrictProgressGoal : public iGMProgressGoal
{
public:
    struct sHandlers
    {
        std::function<int32_t(eItemType)> getGoalNeeded;
        std::function<void(eItemType)> deliverToGoal;
        // Gives two results: the bool it returns and the level written through the reference. A
        // handler that returns true should also set the level, since the caller's variable is
        // otherwise unchanged.
        std::function<bool(const WString&, uint32_t&)> findUnlockLevel;
    } on;

    int32_t getGoalNeeded(eItemType item) const override
    {
        return Strict::answer(on.getGoalNeeded, "iGMProgressGoal::getGoalNeeded", item);
    }
    void deliverToGoal(eItemType item) override
    {
        Strict::answer(on.deliverToGoal, "iGMProgressGoal::deliverToGoal", item);
    }
    bool findUnlockLevel(const WString& name, uint32_t& level) const override
    {
        return Strict::answer(on.findUnlockLevel, "iGMProgressGoal::findUnlockLevel", name, level);
    }
};

// Feeds skill state to the tested code, each question on its own: an active helper skill does not
// make isReady or isSpeedSkillOn answer true.
class StrictProgressSkills : public iGMProgressSkills
{
public:
    struct sHandlers
    {
        std::function<int32_t()> getActiveHelperSkill;
        std::function<bool(int)> isReady;
        std::function<bool()> isSpeedSkillOn;
    } on;

    int32_t getActiveHelperSkill() const override
    {
        // Without a handler the result is 0, whatever skill that number stands for, so set one
        // whenever the tested code compares the skill.
        return Strict::answer(on.getActiveHelperSkill, "iGMProgressSkills::getActiveHelperSkill");
    }
    bool isReady(int skill) const override { return Strict::answer(on.isReady, "iGMProgressSkills::isReady", skill); }
    bool isSpeedSkillOn() const override
    {
        return Strict::answer(on.isSpeedSkillOn, "iGMProgressSkills::isSpeedSkillOn");
    }
};

// Receives the cursor and time step, and the news of removed objects, without simulating anything.
class StrictProgressThieves : public iGMProgressThieves
{
public:
    struct sHandlers
    {
        // Each call without a handler adds a failure of its own, so code that updates repeatedly
        // repeats the message; Strict::ignore accepts the calls when the test has no interest in
        // them.
        std::function<void(const Vector2&, float)> update;
        std::function<void(iGMTerrainObject*)> onObjectRemoved;
    } on;

    void update(const Vector2& terrainCursor, float dt) override
    {
        Strict::answer(on.update, "iGMProgressThieves::update", terrainCursor, dt);
    }
    void onObjectRemoved(iGMTerrainObject* object) override
    {
        Strict::answer(on.onObjectRemoved, "iGMProgressThieves::onObjectRemoved", object);
    }
};
