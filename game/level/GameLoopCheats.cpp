// The level's answers to the cheat codes of test builds.

#include "level/GameLoop.h"

#include "hud/TrophyPanel.h"
#include "progression/LevelTaskManager.h"
#include "progression/SkillManager.h"
#include "progression/TrophyManager.h"
#include "shell/UserData.h"
#include "workers/Worker.h"
#include "world/ObjectManager.h"
#include "world/Overlay.h"
#include "world/Terrain.h"

namespace
{
constexpr int CHEAT_MONEY = 1000;
} // namespace

// Unlike replay(), which normally steps the player's level number back by one before leaving, this
// leaves that number as it is.
void cGMGameLoop::cheatRestartLevel()
{
    setExitCode(EXIT_LEVEL);
    m_reload_data_on_leave = true;
    leaveLevel();
}

void cGMGameLoop::cheatAddMoney()
{
    if (cUserData* purse = cUserData::getInstance())
        purse->earn(CHEAT_MONEY, eMoneyReason::CHEAT);
    // Guarded separately from the purse, so the trophy side still gets its cheat money when there
    // is no user data, and the other way round.
    if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance())
        trophies->addCheatMoney();
}

void cGMGameLoop::cheatResetTime()
{
    // Refills the clock to the goal's full time: with 15 left of 120 it goes back to 120, whatever
    // was used up.
    if (m_task_manager != nullptr)
        m_task_manager->runningGoal().timeLeft = m_task_manager->runningGoal().time;
}

void cGMGameLoop::cheatToggleDebug(int32_t drawing)
{
    // The cast accepts any integer, so the range is checked first: 0 to DEBUG_SWITCH_COUNT - 1
    // pass, anything else is ignored.
    if (m_terrain != nullptr && drawing >= 0 && drawing < cGMTerrain::DEBUG_SWITCH_COUNT)
        m_terrain->toggleDebug(static_cast<cGMTerrain::eDebugSwitch>(drawing));
}

void cGMGameLoop::cheatFinishExpert()
{
    if (m_task_manager != nullptr)
        m_task_manager->runningGoal().cheatFinish(true);
}

void cGMGameLoop::cheatToggleNight()
{
    if (m_overlay != nullptr)
        m_overlay->toggleNight();
}

void cGMGameLoop::cheatToggleFarmerAI()
{
    // A dynamic_cast of null gives null, so a missing manager, a missing character and one that is
    // no iGMWorker all end at the single check below.
    auto* farmer = dynamic_cast<iGMWorker*>(m_object_manager != nullptr ? m_object_manager->getCharacter() : nullptr);
    if (farmer != nullptr)
        farmer->setAIEnabled(!farmer->isAIEnabled());
}

void cGMGameLoop::cheatAddSkillPoints(unsigned points)
{
    if (cSkillManager* skills = cSkillManager::getInstance())
        skills->addPoints(points);
}

void cGMGameLoop::cheatShowDebugTrophy()
{
    if (m_task_manager != nullptr)
        m_task_manager->runningGoal().cheatFinish(false);
    if (m_trophy_panel != nullptr)
        m_trophy_panel->showDebugTrophy();
}

void cGMGameLoop::cheatBrowseTrophies(int32_t direction)
{
    cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
    if (trophies == nullptr)
        return;
    // Only the sign counts: 5 moves one trophy on just as 1 does, and zero goes back like a
    // negative value.
    if (direction > 0)
        trophies->debugShowNextTrophy();
    else
        trophies->debugShowPrevTrophy();
}

void cGMGameLoop::cheatBrowseSteps(int32_t direction)
{
    cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
    if (trophies == nullptr)
        return;
    if (direction > 0)
        trophies->debugShowNextStep();
    else
        trophies->debugShowPrevStep();
}
