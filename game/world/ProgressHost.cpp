#include "world/ProgressHost.h"

#include "shell/HostSlot.h"

using HostSlot = cHostSlot<iGMProgressHost, cGMNoLevelProgressHost>;

void iGMProgressHost::install(iGMProgressHost* host) { HostSlot::install(host); }

iGMProgressHost& iGMProgressHost::current() { return HostSlot::current(); }

void cGMNoLevelProgressHost::setTrophyCounter(eTrophyType, int32_t) {}

void cGMNoLevelProgressHost::addTrophyCounter(eTrophyType, int32_t) {}

void cGMNoLevelProgressHost::checkTrophies() {}

void cGMNoLevelProgressHost::countCollected(eItemType) {}

void cGMNoLevelProgressHost::countChainTask() {}

void cGMNoLevelProgressHost::countBucketTask(bool) {}

void cGMNoLevelProgressHost::countBagTask(bool) {}

void cGMNoLevelProgressHost::checkMadFarmer() {}

void cGMNoLevelProgressHost::checkFactoryTycoon() {}

void cGMNoLevelProgressHost::spoilTrophy(eTrophyType) {}

int32_t cGMNoLevelProgressHost::getGoalNeeded(eItemType) const
{
    return 0;
}

void cGMNoLevelProgressHost::deliverToGoal(eItemType) {}

bool cGMNoLevelProgressHost::findUnlockLevel(const WString&, uint32_t&) const
{
    return false;
}

int32_t cGMNoLevelProgressHost::getActiveHelperSkill() const
{
    return HELPER_NONE;
}

bool cGMNoLevelProgressHost::isSkillReady(int32_t) const
{
    return false;
}

bool cGMNoLevelProgressHost::isSpeedSkillOn() const
{
    return false;
}

void cGMNoLevelProgressHost::updateThieves(const Vector2&, float) {}

void cGMNoLevelProgressHost::forgetObject(iGMTerrainObject*) {}
