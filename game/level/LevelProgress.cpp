/*
 * Forwards calls to singleton managers that are looked up again on every call, so this class keeps
 * no manager pointer and a manager may come or go between two calls. Events are passed straight
 * on, while questions fall back to a neutral answer: 0 needed, HELPER_NONE or false. Counting and
 * checking stay with the managers; the one thing written directly is a pair of spoiled flags on
 * the trophy manager.
 */
#include "level/LevelProgress.h"

#include "progression/LevelTaskManager.h"
#include "progression/SkillManager.h"
#include "progression/ThiefManager.h"
#include "progression/TrophyManager.h"

namespace
{
cGMTrophyManager* trophies()
{
    return cGMTrophyManager::getInstance();
}

cGMLevelTaskManager* goals()
{
    return cGMLevelTaskManager::getInstance();
}

// Const, unlike the two lookups above: skill state is only read through here, never changed.
const cSkillManager* skills()
{
    return cSkillManager::getInstance();
}
} // namespace

void cGMLevelProgress::setTrophyCounter(eTrophyType trophy, int32_t value)
{
    if (cGMTrophyManager* manager = trophies())
        manager->setCounter(trophy, value);
}

void cGMLevelProgress::addTrophyCounter(eTrophyType trophy, int32_t amount)
{
    if (cGMTrophyManager* manager = trophies())
        manager->addCounter(trophy, amount);
}

void cGMLevelProgress::checkTrophies()
{
    if (cGMTrophyManager* manager = trophies())
        manager->checkProgress();
}

void cGMLevelProgress::countCollected(eItemType item)
{
    if (cGMTrophyManager* manager = trophies())
        manager->countCollected(item);
}

void cGMLevelProgress::countChainTask()
{
    if (cGMTrophyManager* manager = trophies())
        manager->countChainTask();
}

void cGMLevelProgress::countBucketTask(bool reset)
{
    if (cGMTrophyManager* manager = trophies())
        manager->countBucketTask(reset);
}

void cGMLevelProgress::countBagTask(bool reset)
{
    if (cGMTrophyManager* manager = trophies())
        manager->countBagTask(reset);
}

void cGMLevelProgress::checkMadFarmer()
{
    if (cGMTrophyManager* manager = trophies())
        manager->checkMadFarmer();
}

void cGMLevelProgress::checkFactoryTycoon()
{
    if (cGMTrophyManager* manager = trophies())
        manager->checkFactoryTycoon();
}

// Only these two trophies have a flag to set; any other type passes through without effect. The
// flag is only ever raised here, so repeated calls do no harm.
void cGMLevelProgress::spoilTrophy(eTrophyType trophy)
{
    cGMTrophyManager* manager = trophies();
    if (manager == nullptr)
        return;
    if (trophy == TROPHY_CAREFUL_CATTLEMAN)
        manager->cattlemanSpoiled = true;
    else if (trophy == TROPHY_FASTEST_FILLER)
        manager->fillerSpoiled = true;
}

int32_t cGMLevelProgress::getGoalNeeded(eItemType item) const
{
    const cGMLevelTaskManager* tasks = goals();
    return tasks != nullptr ? tasks->currentTask.getNeeded(item) : 0;
}

void cGMLevelProgress::deliverToGoal(eItemType item)
{
    if (cGMLevelTaskManager* tasks = goals())
        tasks->currentTask.deliver(item);
}

// True means that the task manager was there to be asked, not that it knows the name. On false,
// level keeps whatever the caller put in it.
bool cGMLevelProgress::findUnlockLevel(const WString& name, uint32_t& level) const
{
    const cGMLevelTaskManager* tasks = goals();
    if (tasks == nullptr)
        return false;
    level = tasks->getUnlockLevel(name);
    return true;
}

int32_t cGMLevelProgress::getActiveHelperSkill() const
{
    return skills() != nullptr ? skills()->activeHelperSkill : HELPER_NONE;
}

bool cGMLevelProgress::isSkillReady(int32_t skill) const
{
    return skills() != nullptr && skills()->isReady(skill);
}

// Slot 0 of skillTime belongs to the speed skill; any value other than exactly zero counts as on.
bool cGMLevelProgress::isSpeedSkillOn() const
{
    return skills() != nullptr && skills()->skillTime[0] != 0.0f;
}

void cGMLevelProgress::updateThieves(const Vector2& terrainCursor, float dt)
{
    if (cThiefManager* thieves = cThiefManager::getInstance())
        thieves->update(terrainCursor, dt);
}

void cGMLevelProgress::forgetObject(iGMTerrainObject* object)
{
    if (cThiefManager* thieves = cThiefManager::getInstance())
        thieves->onObjectRemoved(object);
}
