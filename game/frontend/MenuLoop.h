#pragma once

#include "shell/CheatKeys.h"
#include "core/Singleton.h"
#include "core/WString.h"
#include "shell/Loop.h"
#include "ui/Component.h"

#include <list>

class cAlignedPanel;
class cHelpScreen;
class cMainScreen;
class cMapScreen;
class cNoticeScreen;
class cPlayerSetupScreen;
class cPlayerSetupStartScreen;
class cStage;
class cTrophyScreen;
class cWindowManager;
class cGMLevelTaskManager;

namespace UI
{
class cPicture;
}

// The menu phase: an animated backdrop (three looping stages: behind, an
// opening show that plays once, and in front once the show has ended), a
// modal window stack and the menu's screens (main screen, map, player setup,
// trophy room, help, and the first-start screen when no player exists).
// It fades in when built (the very first menu of the run dissolves its
// first-loading picture over the loading screen instead) and fades out
// before it hands the top loop its exit code:
//   1 the first level of the mode was never finished (campaign: the first
//     cutscene; free play: the level), 2 continue the saved level, 3 start
//     the selected level anew, 6 build the menu again (after a reload).
// Everything runs on the clock's "menu_timer".
//
// "Config/Menu/common_mainmenu.ini": "COMMON", "BACKGROUND",
// "BACKGROUND_FIRST_LOADING", "WINDOW_MANAGER", "BASE_PANEL", and the
// decorations "PICTURE_n", "FLAG_n" (at a random phase), "CAUSTIC_n" and
// "SIDE_PIC_n" (screen-aligned panels). The stages come from
// "Config/Menu/back_dynamics.ini", "front_show.ini" and "front_dynamics.ini".
class cMenuLoop : public cComponent, public iLoop, public cSingleton<cMenuLoop>, public iGMMenuCheats
{
public:
    static constexpr const char16_t* CONFIG = u"Config/Menu/common_mainmenu.ini";
    static constexpr const char16_t* BACK_STAGE = u"Config/Menu/back_dynamics.ini";
    static constexpr const char16_t* SHOW_STAGE = u"Config/Menu/front_show.ini";
    static constexpr const char16_t* FRONT_STAGE = u"Config/Menu/front_dynamics.ini";

    // Builds the whole menu with the top loop (or a test's root) as parent.
    explicit cMenuLoop(cComponent* parent);
    ~cMenuLoop() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;
    // No transition runs.
    bool isReady() const override { return m_transition == nullptr; }

    // Ends the menu towards a level: code 1 when the mode's first level was
    // never finished ("TASK_END_1" / "TASK_END_F_1" missing), else 2 to
    // continue or 3 to start anew; fades out first.
    void startGame(bool continueLevel);
    // Debug: reloads the configuration folders and the strings, then ends
    // with code 6 at once.
    void reloadConfigs();
    // Debug: adds or removes the current player's "freeplay_unlocked".
    void toggleFreeplayUnlocked();
    // The menu's cheat codes (iGMMenuCheats): reload, every trophy earned,
    // free play switched.
    void cheatReloadConfigs() override { reloadConfigs(); }
    void cheatEarnAllTrophies() override;
    void cheatToggleFreeplay() override { toggleFreeplayUnlocked(); }

    // The menu phase's files: everything under "Menu", "Album", "Trophy"
    // and "Map".
    static void collectResourceGroups(std::list<WString>& out);

    // Set until the first menu of the run starts its fade.
    static bool isFirstMenu();
    static void setFirstMenu(bool first);

    cWindowManager* getWindowManager() const { return m_window_manager; }
    cMainScreen* getMainScreen() const { return m_main_screen; }
    cHelpScreen* getHelpScreen() const { return m_help_screen; }
    cPlayerSetupScreen* getPlayerSetupScreen() const { return m_player_setup; }
    cPlayerSetupStartScreen* getStartScreen() const { return m_start_screen; }
    cTrophyScreen* getTrophyScreen() const { return m_trophy_screen; }
    cMapScreen* getMapScreen() const { return m_map_screen; }
    cNoticeScreen* getNoticeScreen() const { return m_notice; }
    UI::cPicture* getBackground() const { return m_background; }
    UI::cPicture* getFirstLoadingBackground() const { return m_first_background; }
    cStage* getBackStage() const { return m_back_stage; }
    cStage* getShowStage() const { return m_show_stage; }
    cStage* getFrontStage() const { return m_front_stage; }
    bool isFrontStageRunning() const { return m_front_running; }
    bool isTransitionRunning() const { return m_transition != nullptr; }

private:
    using Transition = void (cMenuLoop::*)();

    void startFadeIn();
    void fadeFirstLoading();
    void fadeIn();
    void fadeOut();
    // The end value was reached: held one frame, then the transition ends.
    bool reachEnd();
    void updateBackdrop();
    // Once a run, on the first menu: tells the player that the start moved
    // the user folder's data aside, or could not read the profile.
    void showStartNotice();

    cMainScreen* m_main_screen = nullptr;
    cHelpScreen* m_help_screen = nullptr;
    cPlayerSetupScreen* m_player_setup = nullptr;
    cPlayerSetupStartScreen* m_start_screen = nullptr;
    cTrophyScreen* m_trophy_screen = nullptr;
    cMapScreen* m_map_screen = nullptr;
    cNoticeScreen* m_notice = nullptr;
    UI::cPicture* m_background = nullptr;
    UI::cPicture* m_first_background = nullptr;
    Transition m_transition = nullptr;
    bool m_transition_ending = false;
    cWindowManager* m_window_manager = nullptr;
    cStage* m_back_stage = nullptr;
    cStage* m_show_stage = nullptr;
    cStage* m_front_stage = nullptr;
    bool m_front_running = false;
    cAlignedPanel* m_base_panel = nullptr;
    cGMLevelTaskManager* m_tasks = nullptr;
};
