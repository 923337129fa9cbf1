#pragma once

#include "core/WString.h"

#include <cstdint>
#include <functional>
#include <string>

// What the level loop does for the one-letter cheat codes typed during a
// level. The level loop implements it.
class iGMLevelCheats
{
public:
    // The terrain's debug drawings the codes "C", "V", "B", "N" switch.
    enum eDebugDrawing : int32_t
    {
        DEBUG_ANIMAL_POINTS = 0,
        DEBUG_CONTROL_POINTS = 1,
        DEBUG_COLLISION_AREAS = 2,
        DEBUG_OBJECTS = 3,
    };

    virtual ~iGMLevelCheats() = default;

    // "R": the configuration is reloaded and the level starts again.
    virtual void cheatRestartLevel() = 0;
    // "U": the configuration is reloaded when the level is left.
    virtual void cheatReloadConfig() = 0;
    // "M": 1000 more money in the current mode.
    virtual void cheatAddMoney() = 0;
    // "T": the goal's day starts again.
    virtual void cheatResetTime() = 0;
    // "S": every shop product unlocked.
    virtual void cheatUnlockProducts() = 0;
    virtual void cheatToggleDebug(int32_t drawing) = 0;
    // "1": the goal finished as an expert.
    virtual void cheatFinishExpert() = 0;
    // "2" the goal completed, "3" the goal failed.
    virtual void cheatCompleteTask() = 0;
    virtual void cheatFailTask() = 0;
    // "J": night and day swap (nothing without a night overlay).
    virtual void cheatToggleNight() = 0;
    // "Z", "X".
    virtual void cheatPreviousLevel() = 0;
    virtual void cheatNextLevel() = 0;
    // "A": the farmer's job planning on or off.
    virtual void cheatToggleFarmerAI() = 0;
    // "H": skill points.
    virtual void cheatAddSkillPoints(unsigned points) = 0;
    // "P": the goal finished, then the debug trophy shows.
    virtual void cheatShowDebugTrophy() = 0;
    // "G": every plant ripens.
    virtual void cheatRipenPlants() = 0;
    // "I", "O" trophies; "L", "K" trophy steps (+1 next, -1 previous).
    virtual void cheatBrowseTrophies(int32_t direction) = 0;
    virtual void cheatBrowseSteps(int32_t direction) = 0;
    // The level's copy of the cheats switch (F1 toggles it).
    virtual void setCheatsEnabled(bool enabled) = 0;
};

// What the menu loop does for the menu's cheat codes.
class iGMMenuCheats
{
public:
    virtual ~iGMMenuCheats() = default;
    // "R".
    virtual void cheatReloadConfigs() = 0;
    // "M": every trophy earned.
    virtual void cheatEarnAllTrophies() = 0;
    // "F": free play unlocked or locked again.
    virtual void cheatToggleFreeplay() = 0;
};

// The cheat codes, clock-speed keys and debug keys of test builds. Every
// key press reaches it while cheats are enabled: the numpad digits set the
// game speed, "[" and "]" step it, any other key goes into a 30-character
// buffer whose end is matched against the one-letter codes of the level
// (or, without a level, of the menu). A match acts, resets the buffer and
// plays "CHEAT". F1 turns the cheats on and off when the settings allow
// debug features ([Debug] "enable_debug_features"). The speed and freeze
// keys (Home, Insert, End, Delete, Pause) and the crash test (F9) are bound
// by the top loop while cheats were on from the start.
class cCheatKeys
{
public:
    static constexpr size_t BUFFER_LENGTH = 30;
    // Level codes in the order they are tested, then the menu's.
    static constexpr const char* LEVEL_CODES = "RUMTSCVBN123JZXAHPGIOLK";
    static constexpr const char* MENU_CODES = "RMF";
    static constexpr unsigned SKILL_POINTS = 100500;
    static constexpr float SLOW_SPEED = 0.05f;
    static constexpr float FAST_SPEED = 20.0f;
    static constexpr float MAX_GAME_SPEED = 50.0f;
    // The bound controls: key-pressed indices (256 + key code).
    static constexpr int32_t CONTROL_HOME = 455;
    static constexpr int32_t CONTROL_INSERT = 466;
    static constexpr int32_t CONTROL_END = 463;
    static constexpr int32_t CONTROL_DELETE = 467;
    static constexpr int32_t CONTROL_PAUSE = 453;
    static constexpr int32_t CONTROL_F9 = 323;

    // Where the keys act; each answer may be missing.
    struct sContext
    {
        // The top loop exists (nothing happens without it).
        std::function<bool()> hasTopLoop;
        std::function<bool()> areCheatsEnabled;
        std::function<void(bool)> setCheatsEnabled;
        // The running level or menu, or null.
        std::function<iGMLevelCheats*()> level;
        std::function<iGMMenuCheats*()> menu;
        std::function<void(const WString&)> playSound;
        std::function<bool()> isFrozen;
        std::function<void(bool)> setFrozen;
    };

    cCheatKeys();
    void setContext(const sContext& context) { m_context = context; }

    // A key went down (not F1): the speed keys, or one more character in the
    // buffer. Nothing while cheats are off, without a top loop, or while a
    // text field has captured the input.
    void onCheatKey(uint32_t virtualKey);
    // After every key press: matches the codes (level first, else menu),
    // then F1 toggles the cheats when the settings allow debug features.
    void applyCheats(bool toggleRequested);
    // The buffer ends with the code: the buffer is reset and true returned.
    bool matchCheat(const std::string& code);

    void toggleSlowGameSpeed();
    void toggleSlowMenuSpeed();
    void toggleFastGameSpeed();
    void toggleFastMenuSpeed();
    void toggleFreeze();
    // Raises a clear error in debug builds; does nothing in release builds.
    static void crashTest();

    const std::string& getBuffer() const { return m_buffer; }
    bool isSlowGame() const { return m_slow_game; }
    bool isSlowMenu() const { return m_slow_menu; }
    bool isFastGame() const { return m_fast_game; }
    bool isFastMenu() const { return m_fast_menu; }

    // The one used by the top loop (lives for the run).
    static cCheatKeys& instance();

private:
    bool applyLevelCode(iGMLevelCheats& level, char code);
    void applyMenuCode(iGMMenuCheats& menu, char code);
    // The game or menu speed of both named timers.
    void setTimerSpeeds(bool gameSpeed, float speed);
    bool cheatsOn() const;

    std::string m_buffer;
    bool m_slow_game = false;
    bool m_slow_menu = false;
    bool m_fast_game = false;
    bool m_fast_menu = false;
    sContext m_context;
};
