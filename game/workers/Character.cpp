#include "workers/Character.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/SoundPlayer.h"
#include "ui/Picture.h"
#include "workers/CharacterHands.h"
#include "workers/TaskWait.h"
#include "workers/WaypointManager.h"
#include "workers/WorkerHost.h"
#include "world/FieldHost.h"
#include "world/LessonHost.h"
#include "world/ProgressHost.h"
#include "world/TutorialStep.h"
#include "world/UpgradeManager.h"

#include <vector>

namespace
{
void completeStep(eTutorialStep step)
{
    iGMLessonHost::current().completeStep(step);
}

// The chains of milking and cutting, and the watering run, start again.
void resetChains(bool withChains)
{
    iGMProgressTrophies& trophies = iGMProgressTrophies::current();
    if (withChains) {
        trophies.setCounter(TROPHY_CHAIN_MAKER, 0);
        trophies.setCounter(TROPHY_CHAIN_MASTER, 0);
    }
    trophies.setCounter(TROPHY_SILVER_BUCKET, 0);
    trophies.setCounter(TROPHY_GOLD_BUCKET, 0);
}

// The sections of the refusal signs, in the order of eRefusal.
const char16_t* const REFUSAL_SECTIONS[cGMCharacter::REFUSAL_COUNT] = {
    u"REFUSED",
    u"REFUSED_CRATE",
    u"REFUSED_WATER",
    u"REFUSED_BUCKET",
};
} // namespace

cGMCharacter::cGMCharacter(UI::cPanel* parent) : iGMWorker(parent)
{
    for (UI::cPicture*& sign : m_refusal_signs) {
        sign = new UI::cPicture(this);
        pinChild(sign, true);
        sign->hide();
    }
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
    for (UI::cPicture*& sign : m_refusal_signs) {
        delete sign;
        sign = nullptr;
    }
}

void cGMCharacter::loadUIni(iUIni* ini, const WString& section)
{
    iGMWorker::loadUIni(ini, section);
    if (ini == nullptr)
        return;
    readKey(ini, u"COMMON", u"speed_upgraded", m_upgraded_speed);
    readKey(ini, u"COMMON", u"work_speed_upgraded", m_upgraded_work_speed);
    readKey(ini, REFUSAL_SECTIONS[REFUSAL_OTHER], u"time", m_refusal_time);
    for (int32_t which = 0; which < REFUSAL_COUNT; ++which) {
        m_refusal_signs[which]->loadUIni(ini, REFUSAL_SECTIONS[which]);
        m_refusal_signs[which]->hide();
    }
    m_refusal_left = 0.0f;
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
        refuseOrder(taskType);
    iGMWorker::onTaskFinished(taskType, result);
}

void cGMCharacter::process()
{
    if (m_refusal_left > 0.0f) {
        m_refusal_left -= getTickTimeGame();
        if (m_refusal_left <= 0.0f)
            showRefusal(REFUSAL_COUNT);
    }
    iGMWorker::process();
}

cGMCharacter::eRefusal cGMCharacter::refusalOf(int32_t taskType) const
{
    // A crate bubble over a farmer holding a crate with room sends the
    // player for a crate he already has.
    const cGMCharacterHands& hands = *getHands();
    const int32_t held = hands.getContainer();
    const bool room = hands.getItems().size() < hands.getCapacity(held);
    switch (taskType) {
    case TASK_TYPE_HARVESTING:
        return held == cGMCharacterHands::CONTAINER_CRATE && room ? REFUSAL_OTHER : REFUSAL_CRATE;
    case TASK_TYPE_FILL_WATER:
        return held == cGMCharacterHands::CONTAINER_WATER ? REFUSAL_OTHER : REFUSAL_WATER;
    case TASK_TYPE_MILKING:
        return held == cGMCharacterHands::CONTAINER_BUCKET || (held == cGMCharacterHands::CONTAINER_MILK && room)
                   ? REFUSAL_OTHER
                   : REFUSAL_BUCKET;
    default:
        return REFUSAL_OTHER;
    }
}

UI::cPicture* cGMCharacter::getRefusalSign() const
{
    for (UI::cPicture* sign : m_refusal_signs)
        if (sign->isVisible())
            return sign;
    return nullptr;
}

void cGMCharacter::refuseOrder(int32_t taskType)
{
    // The player sent him to a job his hands or the target could not do
    // (a tree without a crate, the nest with a crate, a hen house without
    // water): he tells so, or the player sees him stand and wonders why.
    // The bubble says it where the sound is off, and what was missing.
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(REFUSED_SOUND, getPosition());
    showRefusal(refusalOf(taskType));
    m_refusal_left = m_refusal_time;
}

// Only the sign given shows; REFUSAL_COUNT hides them all.
void cGMCharacter::showRefusal(eRefusal which)
{
    for (int32_t n = 0; n < REFUSAL_COUNT; ++n) {
        if (n == which)
            m_refusal_signs[n]->show();
        else
            m_refusal_signs[n]->hide();
    }
}

void cGMCharacter::reactToSuccess(int32_t taskType)
{
    cGMCharacterHands& hands = getHands();
    iGMTerrainObject* target = getCurrentTarget();
    switch (taskType) {
    case TASK_TYPE_MOVE:
    case TASK_TYPE_WAIT:
        break;
    case TASK_TYPE_DIGGING:
        // The lesson lays out the four beds its soil makes: a farm with empty
        // beds of its own would end it at the first, the farmer's hands
        // still full of soil and no room in them for the seeds to plant.
        if (hands.countItems(ITEM_SOIL) == 0 && iGMFieldHost::current().getSoilWithPlant(ITEM_NONE, 4) != nullptr)
            completeStep(STEP_L4_MAKE_SOILS);
        resetChains(true);
        break;
    case TASK_TYPE_PLANTING:
        if (target != nullptr && target->getKind() == OBJECT_KIND_SOIL) {
            for (eTutorialStep step : {STEP_L2_PLANT_GRASS_SEED, STEP_L2_PLANT_STRAWBERRY_SEEDS, STEP_L1_PLANT_CORN_2,
                                       STEP_L1_PLANT_CORN_1})
                completeStep(step);
            // The lesson ends once every bed it points at is planted.
            completeStep(STEP_L4_PLANT_CORN);
        }
        resetChains(true);
        break;
    case TASK_TYPE_WATERING:
        iGMProgressTrophies::current().countBucketTask(false);
        break;
    case TASK_TYPE_HARVESTING:
        if (hands.countItems(ITEM_TANGERINE) > 0)
            completeStep(STEP_L1_HARVEST_CORN);
        resetChains(false);
        break;
    case TASK_TYPE_MILKING:
        completeStep(STEP_L1_MILK_COW);
        resetChains(false);
        break;
    case TASK_TYPE_TAKE: {
        const int32_t kind = target != nullptr ? target->getKind() : OBJECT_KIND_NONE;
        if (hands.countItems(ITEM_TANGERINE_SEED) == 2) {
            completeStep(STEP_L1_TAKE_CORN_SEED);
        } else if (kind == OBJECT_KIND_CRATES) {
            completeStep(STEP_L1_TAKE_CRATE);
        } else if (kind == OBJECT_KIND_BUCKETS) {
            completeStep(STEP_L3_TAKE_BUCKET);
            completeStep(STEP_L1_TAKE_BUCKET);
        } else if (hands.countItems(ITEM_YAVAN_APPLE_SEED) == 4) {
            completeStep(STEP_L2_TAKE_STRAWBERRY_SEEDS);
        } else if (hands.countItems(ITEM_GRASS_SEED) == 1) {
            completeStep(STEP_L2_TAKE_GRASS_SEED);
        } else if (hands.countItems(ITEM_WATER) > 0) {
            completeStep(STEP_L3_TAKE_WATER);
        } else if (hands.countItems(ITEM_SOIL) == 4) {
            completeStep(STEP_L4_TAKE_BAG_SOIL);
        } else if (hands.countItems(ITEM_WOOD) > 0) {
            completeStep(STEP_L4_TAKE_WOOD);
        }
        resetChains(true);
        break;
    }
    case TASK_TYPE_STORE_ITEMS:
        for (eTutorialStep step :
             {STEP_L1_MILK_TO_STOREHOUSE, STEP_L1_CORN_TO_STOREHOUSE, STEP_L4_POPCORN_TO_STOREHOUSE})
            completeStep(step);
        resetChains(false);
        break;
    case TASK_TYPE_FILL_WATER:
        completeStep(STEP_L3_FILL_DRINKING_BOWL);
        resetChains(true);
        break;
    case TASK_TYPE_TAKE_CHICKEN:
        resetChains(true);
        break;
    default:
        resetChains(false);
        break;
    }
}
