#pragma once

#include "core/Delegate.h"
#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "hud/DialogHost.h"
#include "hud/HudHost.h"
#include "hud/LevelPanels.h"
#include "progression/TutorialHost.h"
#include "world/ObjectHost.h"
#include "world/TerrainHost.h"
#include "shell/CheatKeys.h"
#include "shell/Loop.h"
#include "ui/Component.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class cAmbientPlayer;
class cGMTerrain;
class cGMObjectManager;
class cGMWaypointManager;
class cGMLevelTaskManager;
class cGMUpgradeManager;
class cEnvironmentManager;
class cGMStatusPanel;
class cGMTaskRequestPanel;
class cGMSunPanel;
class cSHShopPanel;
class cGMEscPanel;
class cGMStartPanel;
class cGMWinPanel;
class cGMFailPanel;
class cGMConfirmPanel;
class cGMTrophyPanel;
class cGMNotifyPanel;
class cGMOverlay;
class cGMFlashlight;
class cWindowManager;
class cGamePanel;
class iGMTerrainObject;
class iGMLevelWorld;
class cGMLevelHosts;
class cGMHudEffects;
class cGMTutorialManager;
struct sByteStream;

// The level phase: built by the top loop when the player enters a level and
// deleted when the level is left. It owns every level manager and in-level
// panel, runs the level's state machine once per frame (opening fade, start
// panel, play, the effects wait, the result, trophies, the win or fail panel,
// the survey of a beta build, the closing fade), feeds the terrain and the
// objects with the cursor, dispatches clicks on the terrain by interaction
// mode, asks the confirm panel before leaving, and keeps the level snapshots
// in the player's profile. One loop lives for a run of levels: a won level
// goes back to the start panel of the next one on the same farm.
//
// Exit codes read by the top loop: 0 restart or next level, 2 menu,
// 3 cutscene, 4 the menu with the level map open.
class cGMGameLoop : public cComponent,
                    public iLoop,
                    public cSingleton<cGMGameLoop>,
                    public iGMLevelCheats,
                    public iGMHudHost,
                    public iGMDialogHost,
                    public iGMTerrainHost,
                    public iGMObjectHost,
                    public iGMTutorialHost
{
public:
    enum eState : int32_t
    {
        STATE_OPENING = 0,
        STATE_START_PANEL = 1,
        STATE_PASS = 2,
        STATE_PLAY = 3,
        STATE_EFFECTS = 4,
        STATE_RESULT = 5,
        STATE_TROPHIES = 6,
        STATE_PANEL = 7,
        STATE_SURVEY = 8,
        STATE_LEAVING = 9,
    };
    // How the level being played ended: decided once, when play stops.
    enum eResult : int32_t
    {
        RESULT_NONE = 0,
        RESULT_WON = 1,
        RESULT_FAILED = 2,
    };
    enum eExitCode : int32_t
    {
        EXIT_LEVEL = 0,
        EXIT_MENU = 2,
        EXIT_CUTSCENE = 3,
        EXIT_MAP = 4,
    };

    static constexpr const char16_t* WINDOW_MANAGER_INI = u"Config/Game/Interface/window_manager.ini";
    static constexpr const char16_t* TERRAIN_INI = u"Config/Game/Terrain/terrain.ini";
    static constexpr const char16_t* OVERLAY_INI = u"Config/Game/Terrain/overlay.ini";
    static constexpr const char16_t* FLASHLIGHT_INI = u"Config/Game/Terrain/flashlight.ini";
    static constexpr const char16_t* FREEPLAY_INI = u"Config/freeplay.ini";
    static constexpr const char16_t* FX_FAIL_INI = u"Config/Game/Effects/fx_fail.ini";
    static constexpr const char16_t* FX_COMPLETE_INI = u"Config/Game/Effects/fx_complete.ini";
    // Brightness per second of menu time of the two fades.
    static constexpr float FADE_IN_SPEED = 300.0f;
    static constexpr float FADE_OUT_SPEED = 800.0f;
    // The fade-out closes the shop once the screen is this dark.
    static constexpr float FADE_SHOP_CLOSE = 200.0f;
    // A beta build ends with a survey after this level.
    static constexpr int BETA_LAST_LEVEL = 15;

    // Builds the level (a second level loop raises "Object already exists.").
    explicit cGMGameLoop(cComponent* parent);
    cGMGameLoop(const cGMGameLoop&) = delete;
    cGMGameLoop& operator=(const cGMGameLoop&) = delete;
    ~cGMGameLoop() override;

    // One frame of the level.
    void process() override;
    bool isReady() const override { return true; }

    // The files the loader must have before a level: everything under
    // "Game" and "Trophy", and "Menu/Surfaces/dummy.png".
    static void getResourceList(std::list<WString>& out);
    // The view (terrain point at the screen centre, zoom) to the ambient and
    // sound players; the top loop calls it every frame of the level phase.
    void updateSoundListeners();
    // The next left click only clears this (the click that answered the top
    // loop's quit question); cleared at the end of every frame.
    void setIgnoreNextClick(bool ignore) { m_swallow_next_click = ignore; }
    bool isIgnoreNextClick() const { return m_swallow_next_click; }

    // ---- pause and the questions
    void toggleEscPanel() override;
    // The question on the confirm panel; YES takes its road out.
    void confirm(eQuestion question) override;
    void confirmMenu() { confirm(QUESTION_MENU); }
    void confirmRestart() { confirm(QUESTION_RESTART); }
    void confirmReplay() { confirm(QUESTION_REPLAY); }
    void confirmMap() { confirm(QUESTION_MAP); }
    // The skip question with the tutorial's own answer (owned by the panel).
    void confirmSkipTutorial(iDelegate0<void>* onYes) override;
    void enterAmbience();

    // ---- the state machine
    void tick();
    bool isStateDone();
    int32_t nextState(int32_t state) const;
    // Runs the state's entry action, then makes it the current state.
    void enterState(int32_t state);
    // Restart: no current snapshot, the continue flag cleared, state 9.
    void leaveLevel() override;
    void leaveToMenu();
    void leaveToMap();
    // The win panel's continue when a cutscene is due.
    void leaveToCutscene();
    // Leaves with the exit code (the dialogs' roads out of the level).
    void leaveWithExitCode(int exitCode) override;
    int32_t getState() const { return m_state; }
    int32_t getResult() const { return m_result; }

    // ---- debug commands
    void requestConfigReload();
    void cheatPreviousLevel() override;
    void cheatNextLevel() override;
    void cheatCompleteTask() override;
    void cheatFailTask() override;
    void cheatUnlockProducts() override;
    void cheatRipenPlants() override;
    // The cheat codes of the top loop's cheat keys (iGMLevelCheats).
    void cheatRestartLevel() override;
    void cheatReloadConfig() override { requestConfigReload(); }
    void cheatAddMoney() override;
    void cheatResetTime() override;
    void cheatToggleDebug(int32_t drawing) override;
    void cheatFinishExpert() override;
    void cheatToggleNight() override;
    void cheatToggleFarmerAI() override;
    void cheatAddSkillPoints(unsigned points) override;
    void cheatShowDebugTrophy() override;
    void cheatBrowseTrophies(int32_t direction) override;
    void cheatBrowseSteps(int32_t direction) override;
    void setCheatsEnabled(bool enabled) override { m_show_debug_text = enabled; }

    // ---- clicks and interaction modes
    // A left press: remembers whether a hint took it.
    void onLeftPress();
    void onLeftClick();
    void onRightClick();
    void setInteractionMode(int32_t mode) override;
    void updateCursor() override;
    // The tutorial lets the player act on the object (always outside its
    // levels).
    static bool isObjectAllowed(const iGMTerrainObject* object);
    // The tutorial runs: enabled, campaign, level 1-4.
    static bool isTutorialLevel();

    // ---- what the terrain, the interface and the dialogs ask of the level
    bool isDragAllowed() override;
    void showZoomOut(bool lastStep) override;
    bool isCursorOnHint() override;
    bool isCarrying() const override;
    void cancelPlacing() override;
    bool beginPlacing(int32_t type) override;
    bool isProductEffectAlive() const override;
    cComponent* getLevelLoop() override;
    cGamePanel* makeTrophyRoom(cComponent* parent) override;
    void showEndPanel() override;
    bool getWorkerPoint(bool helper, Vector2& out) override;

    // ---- what the objects ask of the level (iGMObjectHost): the loop's
    // interaction mode (iGMObjectHost::eMode), its state and its panels
    int32_t getInteractionMode() const override { return m_mode; }
    bool isPlaying() const override { return m_state == STATE_PLAY; }
    bool isCursorOverHud() const override;
    iGMTerrainObject* getLessonArrowTarget() const override;

    // ---- what the tutorial asks of the level (iGMTutorialHost): the
    // farmer's orders, the night clock, the skip question, the click
    // dispatch and the shop
    void clearWaypoints() override;
    void clearHands() override;
    bool farmerHolds(int32_t item) override;
    void resetNightClock() override;
    bool isCarryingOrMoving() override;
    void consumeClick() override { m_swallow_next_click = true; }
    cComponent* getScreenLayer() override { return this; }
    bool isShopShown() override;
    void showShop() override;

    // ---- snapshots
    void writeSnapshot(const WString& key, int32_t level);
    void storeLevelStart();
    void storeLevelEnd();
    void storeCurrent();
    void loadLevelStart();
    // Reads one snapshot; false when the key is missing or its blob is
    // damaged (nothing of it is then applied).
    bool readSnapshot(const WString& key, bool loadGoal);
    void replay();
    // The snapshot keys of the current mode.
    static WString startKey(int level);
    static WString endKey(int level);
    static WString currentKey();
    static WString lastLevelKey();

    // ---- the world seam (object manager, orders, direct actions); the
    // loop does not own it; null restores the empty default
    void setWorld(iGMLevelWorld* world);
    iGMLevelWorld& world() const;

    // ---- parts
    cGMTerrain* getTerrain() const { return m_terrain; }
    cGMObjectManager* getObjectManager() const { return m_object_manager; }
    cGMWaypointManager* getWaypointManager() const { return m_waypoint_manager; }
    cGMLevelTaskManager* getLevelTaskManager() const { return m_task_manager; }
    cGMUpgradeManager* getUpgradeManager() const { return m_upgrade_manager; }
    cGMStatusPanel* getStatusPanel() const { return m_panels.status; }
    cGMTaskRequestPanel* getTaskRequestPanel() const { return m_panels.goalStrip; }
    cGMSunPanel* getSunPanel() const { return m_sun_panel; }
    cSHShopPanel* getShopPanel() const { return m_panels.shop; }
    cGMEscPanel* getEscPanel() const { return m_panels.esc; }
    cGMStartPanel* getStartPanel() const { return m_start_panel; }
    cGMWinPanel* getWinPanel() const { return m_win_panel; }
    cGMFailPanel* getFailPanel() const { return m_fail_panel; }
    cGMConfirmPanel* getConfirmPanel() const { return m_confirm_panel; }
    cGMTrophyPanel* getTrophyPanel() const { return m_trophy_panel; }
    cGMNotifyPanel* getNotifyPanel() const { return m_notify_panel; }
    cGMOverlay* getOverlay() const { return m_overlay; }
    cGMFlashlight* getFlashlight() const { return m_flashlight; }
    cWindowManager* getWindowManager() const { return m_panels.windows; }
    bool isSurveyNext() const { return m_survey_next; }
    bool isGameCompleted() const { return m_game_completed; }
    bool isLastLevel() const override { return m_last_level; }
    bool isLeaving() const { return m_leaving; }
    bool isDebugTextShown() const { return m_show_debug_text; }
    // The text of the debug overlay (built each frame while it is shown).
    WString buildDebugText();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // A window of the level's window stack is open.
    bool isModalWindowOpen() const;
    // The screen point lies on the field in play, under no interface and
    // no open window: a click there is an order on the field.
    bool isOnField(const Vector2& at) const;
    // The states in which the day's start panel stands over the field, or is
    // about to: the field answers no click and no hint may start.
    static bool isDayAhead(int32_t state);
    // The night's own ambience follows the overlay's phase.
    void followNight(cAmbientPlayer& ambient);
    static void onEscapeKey(cComponent* loop);
    static void onLeftPressed(cComponent* loop);
    static void onLeftReleased(cComponent* loop);
    static void onRightReleased(cComponent* loop);

    void fadeIn();
    void fadeOut();
    void pauseTimer(bool paused);
    bool isTimerPaused() const;
    void openWindow(cGamePanel* panel, bool withSound);
    void closeEscPanelAtOnce();
    // Fills the confirm panel from the section with YES and NO (or OK
    // alone) and opens it; the delegate (owned by the panel) runs on YES/OK.
    void askQuestion(const WString& section, iDelegate0<void>* onYes, bool okOnly = false);
    void resetTutorial();
    void onObjectClick(iGMTerrainObject* object);
    void setCursorKind(int kind);
    void setLastLevelKey();
    // What every level start sets anew: one loop plays many levels.
    void startLevelState();
    // The end of play: the result, its statistics and the goal's record.
    void decideResult();
    // The level was won within the goal's expert time.
    bool isExpertFinish() const;
    // What a decided level's end keeps in the profile, each part once,
    // whether the result states or the level's close come to it first:
    // through STATE_RESULT the lessons' last steps and a win's reward and
    // end snapshots, through STATE_TROPHIES the level's trophies (a failure
    // ends the win run).
    void recordLevelEnd(int32_t through);
    // A won level moves the progress on to the next level (once).
    void advanceAfterWin();
    // What the destructor keeps of the level: a decided level's end is
    // recorded as its panels would have; then the current snapshot while
    // the level is undecided, the next level's once a won one advanced,
    // nothing (and no stale one) after a failure or the last level.
    void storeOnClose();
    bool readStoredBlob(const WString& key, sByteStream& payload);
    void destroyEffects();
    int32_t level() const;
    int32_t bestLevel() const;

    cGMTerrain* m_terrain = nullptr;
    cGMObjectManager* m_object_manager = nullptr;
    cEnvironmentManager* m_environment = nullptr;
    cGMWaypointManager* m_waypoint_manager = nullptr;
    cGMLevelTaskManager* m_task_manager = nullptr;
    cGMUpgradeManager* m_upgrade_manager = nullptr;
    cGMSunPanel* m_sun_panel = nullptr;
    cGMStartPanel* m_start_panel = nullptr;
    cGMWinPanel* m_win_panel = nullptr;
    cGMFailPanel* m_fail_panel = nullptr;
    cGMConfirmPanel* m_confirm_panel = nullptr;
    cGMTrophyPanel* m_trophy_panel = nullptr;
    cGMNotifyPanel* m_notify_panel = nullptr;
    cGMOverlay* m_overlay = nullptr;
    cGMFlashlight* m_flashlight = nullptr;
    // The shop, the status panel, the goal strip, the pause panel and the
    // window stack, where the interface's own panels reach them.
    sLevelPanels m_panels;
    int32_t m_state = STATE_OPENING;
    int32_t m_mode = MODE_NORMAL;
    int32_t m_result = RESULT_NONE;
    // The last result state whose records recordLevelEnd has made.
    int32_t m_recorded_through = STATE_PLAY;
    bool m_level_advanced = false;
    bool m_reload_data_on_leave = false;
    bool m_show_debug_text = false;
    bool m_leaving = false;
    bool m_survey_next = false;
    bool m_game_completed = false;
    bool m_last_level = false;
    bool m_swallow_next_click = false;
    // The left press landed on a tutorial hint: its release belongs to the
    // hint too, also when the hint has gone meanwhile (its time ran out
    // under the held button), and never acts on the field.
    bool m_press_on_hint = false;
    // The left press landed off the field (on the interface, an open
    // window, an arrow at the screen's edge): its release, wherever it
    // comes, gives no order on the field. A press on a shop card dragged
    // out over the field walked the farmer there and closed the shop.
    bool m_press_off_field = false;
    // Where the cursor was at this frame's hover pass (screen), if there was
    // one: a click elsewhere aims anew.
    std::optional<Vector2> m_hover_cursor;

    iGMLevelWorld* m_world = nullptr;
    std::unique_ptr<cGMLevelHosts> m_hosts;
    // The interface's effects, installed for the loop's life: screen-placed
    // flights go under the loop.
    std::unique_ptr<cGMHudEffects> m_effects;
};
