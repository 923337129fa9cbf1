/*
 * Turns key presses into speed changes and one-character cheat codes. onCheatKey changes the game
 * speed at once or appends the key to a rolling buffer; applyCheats searches that buffer and calls
 * the level or, without one, the menu. The surroundings are reached through the hooks of
 * m_context, each tested before use because it may be unset. The slow, fast and freeze toggles
 * work apart from the buffer and do not ask whether cheats are on.
 */
#include "shell/CheatKeys.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Input.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "core/WindowMessages.h"

#include <cstring>

namespace
{
// The filler '0' is no case of applyLevelCode or applyMenuCode, so an empty buffer triggers no
// action.
const std::string EMPTY_BUFFER(cCheatKeys::BUFFER_LENGTH, '0');

bool debugFeaturesAllowed()
{
    bool allowed = false;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(allowed, settings->get(u"Debug", u"enable_debug_features"));
    return allowed;
}

bool inputCaptured()
{
    iInput* input = iInput::getInstance();
    return input != nullptr && input->isCaptured();
}
} // namespace

cCheatKeys::cCheatKeys() : m_buffer(EMPTY_BUFFER) {}

cCheatKeys& cCheatKeys::instance()
{
    static cCheatKeys keys;
    return keys;
}

bool cCheatKeys::cheatsOn() const
{
    return m_context.hasTopLoop && m_context.hasTopLoop() && m_context.areCheatsEnabled &&
           m_context.areCheatsEnabled();
}

void cCheatKeys::onCheatKey(uint32_t virtualKey)
{
    if (inputCaptured() || !cheatsOn())
        return;
    iTime* time = iTime::getInstance();
    // Numpad 0 to 9 sets the speed to that digit, so 0 gives speed 0. The speed keys return before
    // the buffer is touched and never become part of a code.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9) {
        if (time != nullptr)
            time->setGameSpeed(static_cast<float>(virtualKey - VK_NUMPAD0));
        return;
    }
    // The step down works only above 1: 3 becomes 2, while 1 stays 1.
    if (virtualKey == VK_OEM_4) {
        if (time != nullptr && time->getGameSpeed() > 1.0f)
            time->setGameSpeed(time->getGameSpeed() - 1.0f);
        return;
    }
    if (virtualKey == VK_OEM_6) {
        if (time != nullptr && time->getGameSpeed() < MAX_GAME_SPEED)
            time->setGameSpeed(time->getGameSpeed() + 1.0f);
        return;
    }
    // Dropping the oldest character before adding the newest keeps the length constant.
    // Virtual-key codes of letters and digits equal their upper-case ASCII characters, so they
    // compare directly with the code characters.
    m_buffer.erase(0, 1);
    m_buffer.push_back(static_cast<char>(virtualKey & 0xFF));
}

bool cCheatKeys::matchCheat(const std::string& code)
{
    if (code.empty() || code.size() > m_buffer.size())
        return false;
    if (m_buffer.compare(m_buffer.size() - code.size(), code.size(), code) != 0)
        return false;
    // Clearing the buffer makes one key press fire once; otherwise the next applyCheats would find
    // the same code again.
    m_buffer = EMPTY_BUFFER;
    return true;
}

void cCheatKeys::applyCheats(bool toggleRequested)
{
    const bool top = m_context.hasTopLoop && m_context.hasTopLoop();
    if (cheatsOn()) {
        iGMLevelCheats* level = m_context.level ? m_context.level() : nullptr;
        iGMMenuCheats* menu = m_context.menu ? m_context.menu() : nullptr;
        bool matched = false;
        if (level != nullptr) {
            // The search ends at the first code carried out. A character without a case in
            // applyLevelCode leaves matched false, but matchCheat has emptied the buffer by then.
            for (const char* code = LEVEL_CODES; *code != '\0' && !matched; ++code)
                if (matchCheat(std::string(1, *code)))
                    matched = applyLevelCode(*level, *code);
        } else if (menu != nullptr) {
            // Unlike a level code, a matched menu code counts as carried out whatever
            // applyMenuCode does with it, so the sound is played too.
            for (const char* code = MENU_CODES; *code != '\0' && !matched; ++code)
                if (matchCheat(std::string(1, *code))) {
                    applyMenuCode(*menu, *code);
                    matched = true;
                }
        }
        if (matched && m_context.playSound)
            m_context.playSound(u"CHEAT");
    }
    // Tests the top loop rather than cheatsOn, since the toggle must also work while cheats are
    // off. Coming after the codes, it affects them only from the next call.
    if (toggleRequested && top && debugFeaturesAllowed() && m_context.areCheatsEnabled && m_context.setCheatsEnabled) {
        const bool enabled = !m_context.areCheatsEnabled();
        m_context.setCheatsEnabled(enabled);
        if (iGMLevelCheats* level = m_context.level ? m_context.level() : nullptr)
            level->setCheatsEnabled(enabled);
    }
}

bool cCheatKeys::applyLevelCode(iGMLevelCheats& level, char code)
{
    switch (code) {
    case 'R':
        level.cheatRestartLevel();
        break;
    case 'U':
        level.cheatReloadConfig();
        break;
    case 'M':
        level.cheatAddMoney();
        break;
    case 'T':
        level.cheatResetTime();
        break;
    case 'S':
        level.cheatUnlockProducts();
        break;
    case 'C':
        level.cheatToggleDebug(iGMLevelCheats::DEBUG_ANIMAL_POINTS);
        break;
    case 'V':
        level.cheatToggleDebug(iGMLevelCheats::DEBUG_CONTROL_POINTS);
        break;
    case 'B':
        level.cheatToggleDebug(iGMLevelCheats::DEBUG_COLLISION_AREAS);
        break;
    case 'N':
        level.cheatToggleDebug(iGMLevelCheats::DEBUG_OBJECTS);
        break;
    case '1':
        level.cheatFinishExpert();
        break;
    case '2':
        level.cheatCompleteTask();
        break;
    case '3':
        level.cheatFailTask();
        break;
    case 'J':
        level.cheatToggleNight();
        break;
    case 'Z':
        level.cheatPreviousLevel();
        break;
    case 'X':
        level.cheatNextLevel();
        break;
    case 'A':
        level.cheatToggleFarmerAI();
        break;
    case 'H':
        level.cheatAddSkillPoints(SKILL_POINTS);
        break;
    case 'P':
        level.cheatShowDebugTrophy();
        break;
    case 'G':
        level.cheatRipenPlants();
        break;
    case 'I':
        level.cheatBrowseTrophies(1);
        break;
    case 'O':
        level.cheatBrowseTrophies(-1);
        break;
    case 'L':
        level.cheatBrowseSteps(1);
        break;
    case 'K':
        level.cheatBrowseSteps(-1);
        break;
    default:
        // False keeps applyCheats from playing the cheat sound.
        return false;
    }
    return true;
}

void cCheatKeys::applyMenuCode(iGMMenuCheats& menu, char code)
{
    switch (code) {
    case 'R':
        menu.cheatReloadConfigs();
        break;
    case 'M':
        menu.cheatEarnAllTrophies();
        break;
    case 'F':
        menu.cheatToggleFreeplay();
        break;
    default:
        break;
    }
}

// The flag selects which of the two speeds is written; either way both timers receive it, and a
// timer that does not exist is skipped.
void cCheatKeys::setTimerSpeeds(bool gameSpeed, float speed)
{
    iTime* time = iTime::getInstance();
    if (time == nullptr)
        return;
    for (const char16_t* name : {u"game_timer", u"menu_timer"}) {
        iTimer* timer = time->getTimer(name);
        if (timer == nullptr)
            continue;
        if (gameSpeed)
            timer->setGameSpeed(speed);
        else
            timer->setMenuSpeed(speed);
    }
}

void cCheatKeys::toggleSlowGameSpeed()
{
    // The state is remembered in the flag and not read from the timers: the first call sets
    // SLOW_SPEED, the second sets 1.
    m_slow_game = !m_slow_game;
    setTimerSpeeds(true, m_slow_game ? SLOW_SPEED : 1.0f);
}

void cCheatKeys::toggleSlowMenuSpeed()
{
    m_slow_menu = !m_slow_menu;
    setTimerSpeeds(false, m_slow_menu ? SLOW_SPEED : 1.0f);
}

void cCheatKeys::toggleFastGameSpeed()
{
    m_fast_game = !m_fast_game;
    setTimerSpeeds(true, m_fast_game ? FAST_SPEED : 1.0f);
}

void cCheatKeys::toggleFastMenuSpeed()
{
    m_fast_menu = !m_fast_menu;
    setTimerSpeeds(false, m_fast_menu ? FAST_SPEED : 1.0f);
}

void cCheatKeys::toggleFreeze()
{
    if (m_context.isFrozen && m_context.setFrozen)
        m_context.setFrozen(!m_context.isFrozen());
}

// With NDEBUG defined the body is empty and the call does nothing.
void cCheatKeys::crashTest()
{
#ifndef NDEBUG
    // The crash reporter's road, on purpose: a clear error instead of a
    // write through a null pointer.
    Debug::raiseText(u"Crash test: the debug key F9 raised this error on purpose.");
#endif
}
