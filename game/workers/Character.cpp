#include "workers/Character.h"

#include "world/LessonHost.h"
#include "core/Convert.h"
#include "world/ProgressHost.h"
#include "core/UIni.h"
#include "shell/SoundPlayer.h"
#include "world/UpgradeManager.h"
#include "workers/CharacterHands.h"
#include "workers/TaskWait.h"
#include "workers/WaypointManager.h"
#include "workers/WorkerHost.h"

#include <vector>

namespace
{
void completeStep(int step)
{
    iGMLessonHost::current().completeStep(step);
}

// The chains of milking and cutting, and the watering run, start again.
void resetChains(bool withChains)
{
    iGMProgressHost& trophies = iGMProgressHost::current();
    if (withChains) {
        trophies.setTrophyCounter(TROPHY_CHAIN_MAKER, 0);
        trophies.setTrophyCounter(TROPHY_CHAIN_MASTER, 0);
    }
    trophies.setTrophyCounter(TROPHY_SILVER_BUCKET, 0);
    trophies.setTrophyCounter(TROPHY_GOLD_BUCKET, 0);
}
} // namespace

cGMCharacter::cGMCharacter(UI::cPanel* parent) : iGMWorker(parent)
{
}

cGMCharacter::~cGMCharacter()
{
    hide();
    disable();
    deactivate();
    if (m_listening) {
        if (cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance())
            upgrades->removeListener(UPGRADE_CHARACTER_MOVE_SPEED, this);
    }
}

void cGMCharacter::loadUIni(iUIni* ini, const WString& section)
{
    iGMWorker::loadUIni(ini, section);
    if (ini == nullptr)
        return;
    readKey(ini, u"COMMON", u"speed_upgraded", m_upgraded_speed);
    readKey(ini, u"COMMON", u"work_speed_upgraded", m_upgraded_work_speed);
    cGMUpgradeManager* upgrades = cGMUpgradeManager::getInstance();
    if (upgrades != nullptr && !m_listening) {
        m_listening = true;
        upgrades->addListener(this, UPGRADE_CHARACTER_MOVE_SPEED);
    }
}

void cGMCharacter::applyUpgrade(int32_t kind)
{
    if (kind != UPGRADE_CHARACTER_MOVE_SPEED)
        return;
    m_upgraded = true;
    setSpeed(m_upgraded_speed);
    setBaseWorkSpeed(m_upgraded_work_speed);
}

void cGMCharacter::cancelLastOrder()
{
    if (isAIEnabled())
        return;
    cGMWaypointManager* waypoints = cGMWaypointManager::getInstance();
    if (waypoints == nullptr || waypoints->countWaypoints(this) < 2) {
        getCancelEvent().fire();
        finishTask();
    }
    if (waypoints != nullptr && waypoints->countWaypoints(this) > 0)
        waypoints->removeLastWaypoint(this);
}

void cGMCharacter::clearHands()
{
    getHands().clear();
}

void cGMCharacter::onTaskFinished(int32_t taskType, int32_t result)
{
    if (result == iGMTask::RESULT_DONE)
        reactToSuccess(taskType);
    else if (result == iGMTask::RESULT_FAILED && !isAIEnabled())
        refuseOrder();
    iGMWorker::onTaskFinished(taskType, result);
}

void cGMCharacter::refuseOrder()
{
    // The player sent him to a job his hands or the target could not do
    // (a tree without a crate, the nest with a crate, a hen house without
    // water): he tells so, or the player sees him stand and wonders why.
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(REFUSED_SOUND, getPosition());
}

void cGMCharacter::reactToSuccess(int32_t taskType)
{
    cGMCharacterHands& hands = getHands();
    iGMTerrainObject* target = getCurrentTarget();
    switch (taskType) {
    case 1:
    case 2:
        break;
    case 4:
        if (WorkerField::getSoilWithPlant(ITEM_NONE, 4) != nullptr)
            completeStep(41);
        resetChains(true);
        break;
    case 5:
        if (target != nullptr && target->getKind() == OBJECT_KIND_SOIL) {
            for (int step : {18, 15, 3, 2})
                completeStep(step);
            if (WorkerField::getSoilWithPlant(ITEM_TANGERINE, 6) != nullptr)
                completeStep(42);
        }
        resetChains(true);
        break;
    case 6:
        iGMProgressHost::current().countBucketTask(false);
        break;
    case 7:
        if (hands.countItems(ITEM_TANGERINE) > 0)
            completeStep(5);
        resetChains(false);
        break;
    case 8:
        completeStep(8);
        resetChains(false);
        break;
    case 9: {
        const int32_t kind = target != nullptr ? target->getKind() : OBJECT_KIND_NONE;
        if (hands.countItems(ITEM_TANGERINE_SEED) == 2) {
            completeStep(1);
        } else if (kind == OBJECT_KIND_CRATES) {
            completeStep(4);
        } else if (kind == OBJECT_KIND_BUCKETS) {
            completeStep(25);
            completeStep(7);
        } else if (hands.countItems(ITEM_YAVAN_APPLE_SEED) == 4) {
            completeStep(14);
        } else if (hands.countItems(ITEM_GRASS_SEED) == 1) {
            completeStep(17);
        } else if (hands.countItems(ITEM_WATER) > 0) {
            completeStep(26);
        } else if (hands.countItems(ITEM_SOIL) == 4) {
            completeStep(40);
        } else if (hands.countItems(ITEM_WOOD) > 0) {
            completeStep(44);
        }
        resetChains(true);
        break;
    }
    case 14:
        for (int step : {9, 6, 47})
            completeStep(step);
        resetChains(false);
        break;
    case 15:
        completeStep(27);
        resetChains(true);
        break;
    case 18:
        resetChains(true);
        break;
    default:
        resetChains(false);
        break;
    }
}
