// The level's state machine, its ways out and the debug commands that jump

#include "hud/ConfirmPanel.h"
#include "hud/EscPanel.h"
#include "hud/FailPanel.h"
#include "hud/FxCombo.h"
#include "hud/FxMoution.h"
#include "hud/FxProduct.h"
#include "hud/LevelEffects.h"
#include "hud/Message.h"
#include "hud/NotifyPanel.h"
#include "hud/ShopPanel.h"
#include "hud/StartPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"
#include "ui/Button.h"
// between levels.

#include "level/GameLoop.h"

#include "core/Convert.h"
#include "core/FileManager.h"
#include "app/Logic.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"
#include "core/UIni.h"
#include "core/Utils.h"
#include "progression/LevelTaskManager.h"
#include "progression/SkillManager.h"
#include "progression/ThiefManager.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "progression/TutorialSteps.h"
#include "shell/AmbientPlayer.h"
#include "shell/Fade.h"
#include "shell/GameLog.h"
#include "level/GeneralLoop.h"
#include "shell/Prefs.h"
#include "shell/SoundPlayer.h"
#include "shell/Statistics.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "level/LevelWorld.h"
#include "workers/WaypointManager.h"
#include "world/Overlay.h"
#include "world/Terrain.h"

#include <algorithm>

namespace
{
cUserData* progress()
{
    return cUserData::getInstance();
}

// False when no tutorial manager exists. isStateDone() and decideResult() both ask this, so that a
// clock that has run out does not end the day in the middle of a lesson.
bool isTutorialRunning()
{
    const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    return tutorial != nullptr && tutorial->isActive();
}

void playSound(const WString& name)
{
    if (cSoundPlayer* sounds = cSoundPlayer::getInstance())
        sounds->play(name);
}

// Both callers pass cStatistics::FAIL: decideResult() for a day that ran out of time and
// cheatFailTask() for a forced failure.
void endStatistics(int result)
{
    if (cStatistics* statistics = cStatistics::getInstance())
        statistics->endLevel(result);
}

// One live effect among these classes is enough to hold the level in STATE_EFFECTS; isStateDone()
// lets it go on only when this returns false.
bool hasLiveEffects()
{
    return !cFxCombo::isNoneLive() || !cFxComboJump::isNoneLive() ||
           !cFxComboAdd::isNoneLive() || !cFxComboFly::isNoneLive() ||
           !cFxMoution::isNoneLive() || !cFxProduct::isNoneLive() ||
           !cFxProductEmitter::isNoneLive() || !cFxProductFly::isNoneLive();
}

// The level from which a win unlocks free play: "Config/freeplay.ini"
// [UNLOCK] "level" where it names one, else the campaign's last level (a
// fixed number would go stale, or never be reached, as the level table
// grows or shrinks).
unsigned freeplayUnlockLevel(const cGMLevelTaskManager& tasks)
{
    // The count is raised to at least 1 before the cast, so a zero or negative count can become
    // neither a threshold of 0, which every level would pass, nor a huge unsigned number.
    unsigned value = unsigned(std::max(tasks.getCampaignLevelCount(), 1));
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources == nullptr)
        return value;
    try {
        if (iUIni* ini = resources->getUIni(cGMGameLoop::FREEPLAY_INI)) {
            const WString text = ini->get(u"UNLOCK", u"level");
            // An empty text skips the conversion, so the default set above stays in value.
            if (!text.empty())
                Utils::fromWString(value, text);
        }
    } catch (const std::exception&) {
        // A missing file keeps the default.
    }
    return value;
}
} // namespace

int32_t cGMGameLoop::level() const
{
    return cUserData::currentLevel();
}

// Without user data the best level counts as 1, the first level.
int32_t cGMGameLoop::bestLevel() const
{
    const cUserData* data = progress();
    return data != nullptr ? data->getBestLevel() : 1;
}

bool cGMGameLoop::isTutorialLevel()
{
    const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
    return tutorial != nullptr && tutorial->isTutorialLevel();
}

// Raises the brightness by speed times menu time. The level timer is held paused meanwhile, which
// is why the step does not use game time. The cap at 255 also ends the state: isStateDone()
// compares with exactly 255.0f.
void cGMGameLoop::fadeIn()
{
    if (!isTimerPaused())
        pauseTimer(true);
    Fade::setBrightness(std::min(255.0f, Fade::getBrightness() + FADE_IN_SPEED * getTickTimeMenu()));
}

// The counterpart of fadeIn(), run each tick in STATE_LEAVING. It works on a local value and sets
// the brightness once at the end, so a negative brightness is never passed on.
void cGMGameLoop::fadeOut()
{
    if (!isTimerPaused())
        pauseTimer(true);
    float brightness = Fade::getBrightness() - FADE_OUT_SPEED * getTickTimeMenu();
    if (brightness <= 0.0f) {
        // The exact zero matters, because isStateDone() ends STATE_LEAVING on an equality test
        // with 0.0f.
        brightness = 0.0f;
    } else if (brightness <= FADE_SHOP_CLOSE && m_panels.shop->isVisible() && m_panels.shop->isReady()) {
        // An open shop is sent away while the fade is still under way, and only if it reports
        // itself ready. On the tick that reaches zero this branch is not taken.
        m_panels.shop->disappear(false);
    }
    Fade::setBrightness(brightness);
}

// One step of the state machine: first the work of the current state, then the test whether it is
// done, then the move to the next. At most one transition happens per tick, so a state that is
// done at once still lasts until the following tick.
void cGMGameLoop::tick()
{
    switch (m_state) {
    case STATE_OPENING:
        fadeIn();
        break;
    case STATE_PLAY:
        if (m_mode == MODE_NORMAL) {
            if (cSkillManager* skills = cSkillManager::getInstance())
                skills->update(getTickTimeGame());
        }
        {
            const cGMTutorialManager* tutorial = cGMTutorialManager::getInstance();
            const bool stopped = tutorial != nullptr && tutorial->isLevelTimerStopped();
            const float dt = getTickTimeGame();
            // The goal gets two times: the first drives the level clock and is 0 while the
            // tutorial holds it, the second is the real step. With a step of 0.02 and a held clock
            // the call is update(0, 0.02).
            m_task_manager->runningGoal().update(stopped ? 0.0f : dt, dt);
        }
        // The thieves run in the object manager's hover pass of the frame.
        break;
    case STATE_LEAVING:
        fadeOut();
        if (isStateDone()) {
            // cGeneralLoop::process() waits for this flag before it reads the exit code and
            // deletes the loop.
            setFinished(true);
            m_panels.windows->closeAll();
        }
        // Leaving is final, so the transition code below is skipped; it would enter STATE_LEAVING
        // again.
        return;
    default:
        break;
    }

    if (!isStateDone())
        return;
    // The result must be settled before the play state is left: recordLevelEnd() records nothing
    // while it is RESULT_NONE.
    if (m_state == STATE_PLAY)
        decideResult();
    enterState(nextState(m_state));
}

// Turns the list of needed items into a result: an empty list wins, anything left fails. The rest
// applies only to a day whose time has run out with no tutorial running.
void cGMGameLoop::decideResult()
{
    cGMLevelTask& task = m_task_manager->runningGoal();
    m_result = task.neededItems.empty() ? RESULT_WON : RESULT_FAILED;
    if (!task.isTimeOver() || isTutorialRunning())
        return;
    // The day is over: the products of the farmer's last store may have
    // arrived after it, which the goal refused as too late; the level is won
    // all the same and recorded as such.
    if (m_result == RESULT_WON) {
        task.completeAfterTime();
    } else {
        // What was still missing goes into the statistics before the level is closed there as
        // failed.
        task.addMissingToStatistics();
        endStatistics(cStatistics::FAIL);
    }
}

// Resets what belongs to a single day. enterState() calls it at the start panel, so it also runs
// for later days played in the same loop object, which would otherwise inherit the result and the
// recording marks of the day before.
void cGMGameLoop::startLevelState()
{
    m_result = RESULT_NONE;
    // STATE_PLAY means that nothing of the level's end is recorded yet. recordLevelEnd() compares
    // states with "<", so it relies on play, result and trophies having rising values.
    m_recorded_through = STATE_PLAY;
    m_level_advanced = false;
    m_press_on_hint = false;
    m_press_off_field = false;
    // Nights (and with them thieves, the dog's hunts and the fireflies)
    // come on the levels whose table says so.
    m_overlay->setNightLevel(m_task_manager->getNight(level()) != 0);
    if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance()) {
        trophies->onLevelStarted();
        // A level restored at night starts in its night.
        trophies->nightFlag = m_overlay->isNight();
    }
}

// The time used is time minus timeLeft, and the finish is expert only if it is strictly below
// timeExpert. With time 300 and timeExpert 200, timeLeft 120 gives 200 - 180 = 20 and is expert;
// timeLeft 100 gives 0 and is not.
bool cGMGameLoop::isExpertFinish() const
{
    const cGMLevelTask& task = m_task_manager->getCurrentGoal();
    return task.timeExpert - (task.time - task.timeLeft) > 0.0f;
}

// Records the end of the level in two stages, each at most once per day, however often it is
// called. A call with STATE_TROPHIES straight after play runs both stages in order; a second such
// call does nothing.
void cGMGameLoop::recordLevelEnd(int32_t through)
{
    if (m_result == RESULT_NONE)
        return;
    if (m_recorded_through < STATE_RESULT && through >= STATE_RESULT) {
        // The mark is set before the reward is paid, so a call that came back here during the work
        // could not pay it again.
        m_recorded_through = STATE_RESULT;
        if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance()) {
            tutorial->completeStep(STEP_L3_HARVEST_ALL);
            tutorial->completeStep(STEP_L4_HARVEST_ALL);
        }
        if (m_result == RESULT_WON) {
            const cGMLevelTask& task = m_task_manager->getCurrentGoal();
            if (cUserData* data = progress()) {
                // The expert reward replaces the normal one; the two are not added together.
                data->earn(isExpertFinish() ? task.rewardExpert : task.reward, eMoneyReason::REWARD);
                data->save();
            }
            storeLevelEnd();
        }
    }
    if (m_recorded_through < STATE_TROPHIES && through >= STATE_TROPHIES) {
        m_recorded_through = STATE_TROPHIES;
        if (cGMTrophyManager* trophies = cGMTrophyManager::getInstance()) {
            if (m_result == RESULT_WON)
                trophies->onLevelWon();
            else
                trophies->onLevelFailed();
        }
    }
}

// Moves the campaign on after a win. The flag makes it happen once per day, since a second run
// would skip a level; startLevelState() clears it.
void cGMGameLoop::advanceAfterWin()
{
    if (m_level_advanced)
        return;
    m_level_advanced = true;
    // A negative level is raised to 0 first, because the cast would turn -1 into a huge number
    // that passes any threshold.
    if (static_cast<unsigned>(std::max(level(), 0)) >= freeplayUnlockLevel(*m_task_manager)) {
        if (cPrefs* prefs = cPrefs::getInstance())
            prefs->set(u"freeplay_unlocked", WString());
    }
    if (cGeneralLoop::isBeta() && level() == BETA_LAST_LEVEL) {
        // In the beta the level number stays where it is, and nextState() leads from the end panel
        // to the survey instead of to another day.
        m_survey_next = true;
    } else {
        // With 40 levels, a win on 39 sets level 40. A win on 40 fails the test, since 41 is above
        // 40, so the number stays and the game counts as completed.
        if (level() + 1 <= m_task_manager->getLevelCount()) {
            if (cUserData* data = progress())
                data->setLevel(level() + 1);
        } else {
            m_game_completed = true;
        }
        m_task_manager->getCurrentTask();
    }
    setLastLevelKey();
}

// Only asks whether the current state may end; tick() makes the move. Several states wait for
// objects that enterState() created or opened.
bool cGMGameLoop::isStateDone()
{
    switch (m_state) {
    case STATE_OPENING:
        return Fade::getBrightness() == 255.0f;
    case STATE_START_PANEL:
        return m_start_panel->isFinished();
    case STATE_PASS:
        return true;
    case STATE_PLAY: {
        const cGMLevelTask& task = m_task_manager->getCurrentGoal();
        // The order of these tests matters. A finished list ends the day at once, even with time
        // left or a lesson running. With time over, the farmer may still finish storing, which can
        // complete the list, and only then does the tutorial have its say.
        if (task.neededItems.empty())
            return true;
        if (!task.isTimeOver())
            return false;
        if (world().isFarmerStoring())
            return false;
        return !isTutorialRunning();
    }
    case STATE_EFFECTS:
        return !hasLiveEffects();
    case STATE_RESULT:
        return cGMMessage::isNoneLive();
    case STATE_TROPHIES:
        // Closed, and let go by the window manager: an end panel opened
        // over it would keep it there as an open window.
        return m_trophy_panel->getTrophyCount() == 0 && !m_trophy_panel->isVisible() &&
               m_panels.windows->getTopWindow() != m_trophy_panel;
    case STATE_PANEL:
        // Both end panels are tested, whichever was opened: each must be hidden and ready before
        // the next day starts.
        return !m_win_panel->isVisible() && m_win_panel->isReady() && !m_fail_panel->isVisible() &&
               m_fail_panel->isReady();
    case STATE_SURVEY:
        // tick() never ends the survey by itself; the question opened in enterState() carries the
        // way out.
        return false;
    case STATE_LEAVING:
        return Fade::getBrightness() == 0.0f;
    default:
        return false;
    }
}

// The normal order of states. After the end panel it returns to the start panel, not to the
// opening, so the next day is played on the same farm in the same loop object. The default covers
// the survey and leaving.
int32_t cGMGameLoop::nextState(int32_t state) const
{
    switch (state) {
    case STATE_OPENING: return STATE_START_PANEL;
    case STATE_START_PANEL: return STATE_PASS;
    case STATE_PASS: return STATE_PLAY;
    case STATE_PLAY: return STATE_EFFECTS;
    case STATE_EFFECTS: return STATE_RESULT;
    case STATE_RESULT: return STATE_TROPHIES;
    case STATE_TROPHIES: return STATE_PANEL;
    case STATE_PANEL: return m_survey_next ? STATE_SURVEY : STATE_START_PANEL;
    default: return STATE_LEAVING;
    }
}

void cGMGameLoop::setLastLevelKey()
{
    if (cPrefs* prefs = cPrefs::getInstance())
        prefs->set(lastLevelKey(), Utils::toWString(level()));
}

// Presses the panel's own Resume button, so closing it here takes the same path as when the player
// does it, and then completes the transition within the call. The end-of-level states do this
// before they open something of their own.
void cGMGameLoop::closeEscPanelAtOnce()
{
    if (!m_panels.esc->isVisible())
        return;
    cGMEscPanel::onButtonClick(m_panels.esc->getButton(cGMEscPanel::RESUME));
    m_panels.esc->finishTransition();
}

// Runs the entry actions of a state and stores the state only afterwards, so code called from here
// still sees the old m_state. The level cheats call it directly and so jump past nextState() and
// the result.
void cGMGameLoop::enterState(int32_t state)
{
    // Until the day is under way its start panel stands over it, or is
    // about to: the field fades in first, and a hint an object asks for
    // then (a thirsty plant of the day's stored start, loaded below) would
    // stand behind the panel. Told before the state's own actions run.
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->setDayAhead(isDayAhead(state));
    cGMLevelTask& task = m_task_manager->runningGoal();
    switch (state) {
    case STATE_OPENING:
        enterAmbience();
        // Level 1 has no stored start to load: its objects are placed fresh.
        if (level() == 1) {
            world().placeStartObjects();
            m_task_manager->getCurrentTask();
        } else {
            loadLevelStart();
        }
        break;
    case STATE_START_PANEL:
        pauseTimer(true);
        openWindow(m_start_panel, false);
        // A day starts without the orders of the day before (the loop plays
        // on to the next day with the same farm), their markers and rings
        // going with them, and without the workers' tasks for them.
        if (m_waypoint_manager != nullptr)
            m_waypoint_manager->clearAll();
        world().endWorkersTasks();
        m_panels.status->resetForLevel();
        m_panels.goalStrip->layoutAtOnce();
        if (cSkillManager* skills = cSkillManager::getInstance())
            skills->refresh();
        startLevelState();
        if (cStatistics* statistics = cStatistics::getInstance())
            statistics->startLevel(level());
        setLastLevelKey();
        m_last_level = m_task_manager->getLevelCount() == level();
        GameLog::write(LOG_NOTICE, u"Level " + Utils::toWString(level()) + u": start panel");
        break;
    case STATE_PASS:
        break;
    case STATE_PLAY: {
        pauseTimer(false);
        GameLog::write(LOG_NOTICE, u"Level " + Utils::toWString(level()) + u": play");
        cGeneralLoop* top = cGeneralLoop::getInstance();
        // A continued game uses up the flag and does not store a start, which would overwrite the
        // stored start with a farm already in play. The next day finds the flag cleared and stores
        // its start normally.
        if (top != nullptr && top->isContinueGame())
            top->setContinueGame(false);
        else
            storeLevelStart();
        if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
            tutorial->onEvent(levelStartEvent(level()), nullptr);
        if (cThiefManager* thieves = cThiefManager::getInstance())
            thieves->allowance = m_task_manager->getThiefLimit(level());
        break;
    }
    case STATE_EFFECTS:
        cTerrainMoution::destroyAll();
        pauseTimer(true);
        break;
    case STATE_RESULT:
        recordLevelEnd(STATE_RESULT);
        m_notify_panel->clearQueue();
        closeEscPanelAtOnce();
        if (!task.neededItems.empty()) {
            // The message is not kept in a member: STATE_RESULT waits on cGMMessage::isNoneLive()
            // instead.
            new cGMMessage(this, FX_FAIL_INI);
            playSound(u"FAIL");
        } else {
            new cGMMessage(this, FX_COMPLETE_INI);
            playSound(isExpertFinish() ? u"WIN_EXPERT" : u"WIN");
        }
        pauseTimer(true);
        break;
    case STATE_TROPHIES:
        closeEscPanelAtOnce();
        recordLevelEnd(STATE_TROPHIES);
        // Taken after the evaluation: the trophies the level's end settles
        // are among them.
        m_trophy_panel->takeNewTrophies();
        if (m_trophy_panel->getTrophyCount() > 0)
            openWindow(m_trophy_panel, true);
        pauseTimer(true);
        break;
    case STATE_PANEL:
        closeEscPanelAtOnce();
        if (!task.neededItems.empty()) {
            openWindow(m_fail_panel, true);
        } else {
            // The panel is opened before advanceAfterWin(), while level() still gives the level
            // just won.
            openWindow(m_win_panel, true);
            advanceAfterWin();
        }
        pauseTimer(true);
        break;
    case STATE_SURVEY: {
        // Without a logic object the question gets no action to run.
        iLogic* logic = iLogic::getInstance();
        askQuestion(u"STRINGS_SURVEY", logic != nullptr ? new MethodDelegate0<iLogic, void>(logic, &iLogic::quit) : nullptr,
                    true);
        break;
    }
    case STATE_LEAVING:
        if (cAmbientPlayer* ambient = cAmbientPlayer::getInstance())
            ambient->stopAll();
        break;
    default:
        break;
    }
    m_state = state;
}

// Sets the state directly; the following ticks do the fade. If a reload was requested, the
// configuration is read again here, at once, and not when the fade ends.
void cGMGameLoop::leaveLevel()
{
    m_leaving = true;
    if (cGeneralLoop* top = cGeneralLoop::getInstance())
        top->setContinueGame(false);
    m_state = STATE_LEAVING;
    if (!m_reload_data_on_leave)
        return;
    iFileManager* files = iFileManager::getInstance();
    iResourceManager* resources = iResourceManager::getInstance();
    if (files != nullptr && resources != nullptr) {
        std::list<WString> paths;
        files->listFiles(paths, u"Config", false);
        for (const char16_t* folder :
             {u"Config/Common", u"Config/Curves", u"Config/Game", u"Config/Menu", u"Config/strings_en"})
            files->listFiles(paths, folder, true);
        for (const WString& path : paths)
            resources->reload(path);
    }
    // The strings are loaded after the files, so that they are built from the reloaded data.
    if (iStringManager* strings = iStringManager::getInstance())
        strings->load();
    m_reload_data_on_leave = false;
}

// The exit code picks what follows: tick() fades out and marks the loop finished, then
// cGeneralLoop::decide() turns the code into the next phase. The other leave methods work the same
// way.
void cGMGameLoop::leaveToMenu()
{
    setExitCode(EXIT_MENU);
    m_state = STATE_LEAVING;
}

void cGMGameLoop::leaveToMap()
{
    setExitCode(EXIT_MAP);
    m_state = STATE_LEAVING;
}

void cGMGameLoop::leaveToCutscene()
{
    setExitCode(EXIT_CUTSCENE);
    m_state = STATE_LEAVING;
}

void cGMGameLoop::leaveWithExitCode(int exitCode)
{
    setExitCode(exitCode);
    m_state = STATE_LEAVING;
}

// Used after a jump between levels, where the current step and the pointers on screen would belong
// to a day that is no longer played.
void cGMGameLoop::resetTutorial()
{
    if (cGMTutorialManager* tutorial = cGMTutorialManager::getInstance())
        tutorial->currentStep = cGMTutorialManager::STEP_NONE;
    cGMTutorialHint::hideAll();
    cGMTutorialArrow::hideAll();
    cGMTutorialCircle::hideAll();
}

void cGMGameLoop::requestConfigReload()
{
    // Must be set before leaveLevel(), which tests it and does the reload.
    m_reload_data_on_leave = true;
    // A level with a running tutorial is not stored.
    if (!isTutorialRunning())
        storeCurrent();
    setExitCode(EXIT_LEVEL);
    leaveLevel();
    if (iStringManager* strings = iStringManager::getInstance())
        strings->load();
}

// On level 1 the number stays, and the call simply starts that level's day again from its start
// panel.
void cGMGameLoop::cheatPreviousLevel()
{
    if (level() != 1) {
        if (cUserData* data = progress())
            data->setLevel(level() - 1);
    }
    m_task_manager->getCurrentTask();
    enterState(STATE_START_PANEL);
    resetTutorial();
}

// Chooses the next level as advanceAfterWin() does, but without reward, trophies or the free play
// unlock. On the last level the number stays and that day starts again.
void cGMGameLoop::cheatNextLevel()
{
    int32_t target = STATE_START_PANEL;
    if (cGeneralLoop::isBeta() && level() == BETA_LAST_LEVEL) {
        m_survey_next = true;
        target = STATE_SURVEY;
    } else {
        if (level() + 1 <= m_task_manager->getLevelCount()) {
            if (cUserData* data = progress())
                data->setLevel(level() + 1);
        }
        m_task_manager->getCurrentTask();
    }
    enterState(target);
    resetTutorial();
}

void cGMGameLoop::cheatCompleteTask()
{
    m_task_manager->runningGoal().cheatFinish(false);
}

void cGMGameLoop::cheatFailTask()
{
    m_task_manager->runningGoal().timeLeft = 0.0f;
    // A forced failure is a failure in the statistics.
    endStatistics(cStatistics::FAIL);
    // Called after the time is set to 0, so the goal is checked with the day already over.
    m_task_manager->runningGoal().checkCompleted();
    resetTutorial();
}

void cGMGameLoop::cheatUnlockProducts()
{
    // Passes the shop the levels 0 to 249 one by one in rising order; the mark for new products is
    // refreshed once, after the last.
    for (int i = 0; i < 250; ++i)
        m_panels.shop->setLevel(i);
    m_panels.updateNewMark();
}

void cGMGameLoop::cheatRipenPlants()
{
    world().ripenPlants();
}
