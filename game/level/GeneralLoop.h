#pragma once

#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/WString.h"
#include "shell/ProgramHost.h"
#include "ui/Component.h"

#include <cstdint>
#include <list>
#include <vector>

class cResourceLoader;
class cLoadVisualizer;
class cCursor;
class cQuitConfirm;
class cOptions;
class cCreditsPanel;
class cLogoLoop;
class cMenuLoop;
class cGMGameLoop;
class cSceneLoop;
class iLoop;
class cUserData;
class cPrefs;
class cStatistics;
class cSoundPlayer;
class cMusicPlayer;
class cAmbientPlayer;

// The one object that lives for the whole run: it owns the services that
// outlive every screen (the cursor, the fade, the resource loader and its
// loading screens, the quit confirmation, options and credits windows, the
// profiles, the progress block, the statistics and the sound, music and
// ambient players) and exactly one phase loop at a time: the logo sequence,
// a cutscene, the menus or a level.
//
// Each phase loop is a component with the iLoop mix-in, created with the top
// loop as parent. When it reports finished (and ready), the top loop reads
// its exit code, deletes it, works out the next phase (decide()), swaps the
// loaded files through the resource loader over several frames (releasing
// only what the old phase alone used, loading only what the new one alone
// needs, 20 ms per frame) and creates the next loop. The top loop never
// fades: a phase fades out before it finishes and in after it starts.
//
// The parts below the top loop reach it through the iGMProgramHost it
// implements and installs while it lives (its flags, the cursor, the loading
// screen, the options, credits and quit windows); the level reaches it
// through cSingleton<cGeneralLoop>::getInstance().
class cGeneralLoop : public cComponent, public cSingleton<cGeneralLoop>, public iGMProgramHost
{
public:
    enum ePhase : int32_t
    {
        NONE = 0,
        LOGO = 1,
        CUTSCENE = 2,
        MENU = 3,
        GAME = 4,
    };

    // What the end of a phase leads to (the exit-code table).
    struct sDecision
    {
        bool switchPhase = false;
        ePhase next = NONE;
        bool quit = false;
        // -1 leaves the flag, 0 clears it, 1 sets it.
        int continueGame = -1;
        bool returnToMap = false;
        // The cutscene of the progress block's current mode becomes 1.
        bool startFirstCutscene = false;
    };
    // The decision for a phase that finished with the exit code, given the
    // progress block's mode (1: free play) and the cutscene of that mode.
    static sDecision decide(ePhase phase, int exitCode, int progressMode, int progressCutscene);

    // Builds everything from the command line (words: "use_cheats",
    // "cutscene <n> [stage]").
    explicit cGeneralLoop(const ANSI::String& commandLine);
    ~cGeneralLoop() override;

    void process() override;

    // The window-message hook for cTallowKiln::setWndProcCallback: watches
    // focus, closing, Alt+Enter, keys and mouse moves; always returns 0 and
    // leaves passOn alone.
    static int32_t wndProcHook(uint32_t message, uint32_t wparam, int32_t lparam, bool& passOn);

    // Alt+Enter: window <-> full screen (settings "Graphics" / "fullscreen").
    void toggleFullscreen();
    // The quit confirmation: opened by the menu, closed by its two buttons
    // (click handlers: the button is the argument).
    void showQuitConfirm() override;
    static void onQuitYes(cComponent* button);
    static void onQuitNo(cComponent* button);
    void answerQuit(bool quit) override;
    void showOptions() override;
    void hideOptions() override;
    // The UI sound hook (UI::cUIManager::setPlayUISoundFunc).
    static void playUISound(const WString& name);

    // ---- state other parts read
    ePhase getPhase() const { return m_phase; }
    ePhase getTargetPhase() const { return m_target_phase; }
    ePhase getLoadedPhase() const { return m_loaded_phase; }
    bool isSwitching() const { return m_switching; }
    // False while the game window is inactive (the audio falls silent).
    bool isAppActive() const override { return m_active; }
    bool isClosing() const override { return m_closing; }
    bool areCheatsEnabled() const override { return m_cheats_enabled; }
    bool isFrozen() const { return m_frozen; }
    void setFrozen(bool frozen) { m_frozen = frozen; }
    bool isFirstMenuLoad() const { return m_first_menu_load; }
    bool isContinueGame() const override { return m_continue_game; }
    // The level sets it when it stores the half-played level and clears it
    // once that level is resumed or restarted.
    void setContinueGame(bool value) { m_continue_game = value; }
    bool isReturnToMap() const override { return m_return_to_map; }
    // The menu loop clears it when it is built.
    void setReturnToMap(bool value) override { m_return_to_map = value; }
    // Settings "Game" / "beta", read when the top loop was built.
    static bool isBeta();

    cResourceLoader* getResourceLoader() const { return m_resource_loader; }
    cLoadVisualizer* getLoadingScreen() const override { return m_loading_screen; }
    cCursor* getCursor() const override { return m_cursor; }
    cQuitConfirm* getQuitConfirm() const { return m_quit_confirm; }
    cOptions* getOptions() const { return m_options; }
    cCreditsPanel* getCredits() const { return m_credits; }
    cGamePanel* getOptionsWindow() const override;
    cGamePanel* getCreditsWindow() const override;
    cUserData* getUserData() const { return m_user_data; }
    cPrefs* getPrefs() const { return m_prefs; }
    cStatistics* getStatistics() const { return m_statistics; }
    cSoundPlayer* getSoundPlayer() const { return m_sound_player; }
    cMusicPlayer* getMusicPlayer() const { return m_music_player; }
    cAmbientPlayer* getAmbientPlayer() const { return m_ambient_player; }
    cLogoLoop* getLogoLoop() const { return m_logo_loop; }
    cMenuLoop* getMenuLoop() const { return m_menu_loop; }
    cGMGameLoop* getGameLoop() const { return m_game_loop; }
    cSceneLoop* getSceneLoop() const { return m_scene_loop; }
    // The loop of the current phase (null while switching).
    iLoop* getCurrentLoop() const;

    // ---- helpers
    // The command line cut at every space, each piece trimmed, empty pieces
    // kept; the text after the last space is a word unless it is empty.
    static std::vector<ANSI::String> splitCommandLine(const ANSI::String& commandLine);
    // Every file under "Config", "Fonts", "Packs", "Sound" and "Common".
    static void collectCommonResources(std::list<WString>& out);
    // The resource set of a phase (empty for NONE).
    static void collectPhaseResources(ePhase phase, std::list<WString>& out);

private:
    // Shows one frame of the loading screen alone, before the rest loads.
    void showLoadingScreenAtOnce();
    // Hides that screen again unless the first phase starts with a load.
    void keepStartScreenUntilAPictureComes();
    void teardown();
    void deleteLoops();
    void createPhaseLoop();
    void startLoading();
    void applyCommandLine(const ANSI::String& commandLine);
    void restoreCursor();
    void setLoopsActive(bool active);

    // ---- the services the top loop owns
    // Profiles (cPrefs): opened with or without file access; the cutscene
    // test's memory-only player "Anonymous" with "test_cutscene" and
    // "test_cutscene_stage"; "minigame_test" cleared in the global record.
    void openProfiles(bool fileAccess);
    void storeCutsceneTest(const WString& cutscene, const WString& stage);
    void clearMinigameTest();
    void closeProfiles();
    // Progress block (cUserData): loaded when a player exists; its mode and
    // the cutscene of that mode decide where menu and cutscene lead.
    void loadProgress();
    int progressMode() const;
    int progressCutscene() const;
    void setProgressCutscene(int cutscene);
    // Statistics (cStatistics).
    void createStatistics();
    void deleteStatistics();
    // Sound, music and ambient players.
    // Made in the order sound, music, ambient, then loaded.
    void createAudio();
    void deleteAudio();
    void updateMusic();
    void updateSounds(const Vector2& viewOffset, float viewScale);
    void silenceAudio();
    static void playSound(const WString& name);
    // ---- cheat and debug keys (cCheatKeys): the six bound controls while
    // cheats were on from the start, and every key press of the hook.
    void bindDebugKeys();
    void unbindDebugKeys();
    void onCheatKey(uint32_t virtualKey, bool toggleRequest);
    // Points the cheat keys at this loop's flags and phase loops.
    void wireCheatKeys();

    cUserData* m_user_data = nullptr;
    cResourceLoader* m_resource_loader = nullptr;
    cPrefs* m_prefs = nullptr;
    cStatistics* m_statistics = nullptr;
    cCursor* m_cursor = nullptr;
    cQuitConfirm* m_quit_confirm = nullptr;
    cOptions* m_options = nullptr;
    cCreditsPanel* m_credits = nullptr;
    cLogoLoop* m_logo_loop = nullptr;
    cMenuLoop* m_menu_loop = nullptr;
    cGMGameLoop* m_game_loop = nullptr;
    cSceneLoop* m_scene_loop = nullptr;
    cSoundPlayer* m_sound_player = nullptr;
    cAmbientPlayer* m_ambient_player = nullptr;
    cMusicPlayer* m_music_player = nullptr;
    ePhase m_phase = NONE;
    ePhase m_target_phase = NONE;
    ePhase m_loaded_phase = NONE;
    bool m_switching = false;
    bool m_active = true;
    bool m_closing = false;
    bool m_cheats_enabled = false;
    bool m_frozen = false;
    bool m_first_menu_load = true;
    // The loading screen shown at the start is still up (see the constructor).
    bool m_start_screen_up = false;
    cLoadVisualizer* m_loading_screen = nullptr;
    bool m_continue_game = false;
    bool m_return_to_map = false;
    std::list<WString> m_common_resources;

protected:
    void onEnable() override;
    void onDisable() override;
};
