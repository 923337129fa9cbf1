// The cheat keys against a recording level and menu, the engine's clock and
// settings held in memory.

#include "core/Input.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "core/WindowMessages.h"
#include "shell/CheatKeys.h"
#include "support/MemorySettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Each override appends a short word to calls, with the argument attached where there is one, so a
// test can compare which cheats ran, in what order and how often.
class RecordingLevel : public iGMLevelCheats
{
public:
    void cheatRestartLevel() override { calls.push_back("restart"); }
    void cheatReloadConfig() override { calls.push_back("reload"); }
    void cheatAddMoney() override { calls.push_back("money"); }
    void cheatResetTime() override { calls.push_back("time"); }
    void cheatUnlockProducts() override { calls.push_back("unlock"); }
    void cheatToggleDebug(int32_t drawing) override { calls.push_back("debug" + std::to_string(drawing)); }
    void cheatFinishExpert() override { calls.push_back("expert"); }
    void cheatCompleteTask() override { calls.push_back("complete"); }
    void cheatFailTask() override { calls.push_back("fail"); }
    void cheatToggleNight() override { calls.push_back("night"); }
    void cheatPreviousLevel() override { calls.push_back("previous"); }
    void cheatNextLevel() override { calls.push_back("next"); }
    void cheatToggleFarmerAI() override { calls.push_back("ai"); }
    void cheatAddSkillPoints(unsigned points) override { calls.push_back("skill" + std::to_string(points)); }
    void cheatShowDebugTrophy() override { calls.push_back("trophy"); }
    void cheatRipenPlants() override { calls.push_back("ripen"); }
    void cheatBrowseTrophies(int32_t d) override { calls.push_back("trophies" + std::to_string(d)); }
    void cheatBrowseSteps(int32_t d) override { calls.push_back("steps" + std::to_string(d)); }
    // Recorded apart from the fixture's enabled flag, so a test can see that the level was told
    // about the switch too.
    void setCheatsEnabled(bool enabled) override { calls.push_back(enabled ? "on" : "off"); }
    std::vector<std::string> calls;
};

// Shares the word "reload" with the level's recorder, so tests look at both lists to tell who was
// called.
class RecordingMenu : public iGMMenuCheats
{
public:
    void cheatReloadConfigs() override { calls.push_back("reload"); }
    void cheatEarnAllTrophies() override { calls.push_back("trophies"); }
    void cheatToggleFreeplay() override { calls.push_back("freeplay"); }
    std::vector<std::string> calls;
};

// Input whose only answer that matters is whether a text field captured it.
class CapturedInput : public iInput
{
public:
    void bind(eControl, InputCallback, cComponent*) override {}
    void unbind(eControl, InputCallback, cComponent*) override {}
    void unbindControl(eControl) override {}
    void unbindAll() override {}
    void initDevices() override {}
    void setCapture(CaptureCallback, cComponent*) override {}
    void releaseCapture(CaptureCallback, cComponent*) override {}
    void addListener(InputListener, cComponent*) override {}
    void removeListener(InputListener, cComponent*) override {}
    void pushChar(char16_t) override {}
    void update() override {}
    void flush() override {}
    bool isKeyDown(int) override { return false; }
    WString getKeyName(int) override { return WString(); }
    // The tests never hand this object to the cheat keys. Creating it has to be enough for them to
    // find it and ask this question.
    bool isCaptured() override { return captured; }
    Vector2 getCursorPos() override { return Vector2(0.0f, 0.0f); }
    void setCursorState(bool) override {}
    bool getCursorState() override { return false; }
    void enableInput() override {}
    void disableInput() override {}
    void disableMouseInput() override {}
    void enableMouseInput() override {}
    void applyCursorSettings() override {}
    void onActivateApp() override {}
    bool captured = false;
};
} // namespace

// The fixture plays the surrounding game through four flags. The context's functions read them at
// the time of the call, so a test can change the situation between two key presses.
class CheatKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cCheatKeys::sContext context;
        context.hasTopLoop = [this] { return top; };
        context.areCheatsEnabled = [this] { return enabled; };
        // Writes the same flag that areCheatsEnabled reads, so a toggle takes effect for the next
        // key.
        context.setCheatsEnabled = [this](bool on) { enabled = on; };
        // A null level is how the keys learn that no level runs, and it is what lets the menu's
        // codes act.
        context.level = [this]() -> iGMLevelCheats* { return inLevel ? &level : nullptr; };
        context.menu = [this]() -> iGMMenuCheats* { return &menu; };
        context.playSound = [this](const WString& name) { sounds.push_back(name); };
        context.isFrozen = [this] { return frozen; };
        context.setFrozen = [this](bool on) { frozen = on; };
        keys.setContext(context);
    }

    // A key press as the top loop's hook passes it on.
    void press(uint32_t key)
    {
        // F1 is passed on as a flag and never through onCheatKey, which keeps it out of the
        // buffer.
        const bool f1 = key == VK_F1;
        if (!f1)
            keys.onCheatKey(key);
        // Runs after onCheatKey, so a code acts within the very press that stored it. It also runs
        // for F1 with the buffer as the last key left it.
        keys.applyCheats(f1);
    }
    // Virtual key codes of letters and digits equal their upper-case ASCII characters, so the
    // texts must be written in capitals. The cast keeps a character from becoming a negative
    // number before it widens to a key code.
    void type(const std::string& text)
    {
        for (char c : text)
            press(static_cast<unsigned char>(c));
    }

    cCheatKeys keys;
    RecordingLevel level;
    RecordingMenu menu;
    std::vector<WString> sounds;
    bool top = true;
    bool enabled = true;
    bool inLevel = true;
    bool frozen = false;
};

TEST_F(CheatKeysTest, EachLevelCodeActsOnceResetsTheBufferAndSoundsTheCheat)
{
    struct Case
    {
        char key;
        const char* call;
    };
    const Case cases[] = {
        {'R', "restart"},   {'U', "reload"},   {'M', "money"},      {'T', "time"},       {'S', "unlock"},
        {'C', "debug0"},    {'V', "debug1"},   {'B', "debug2"},     {'N', "debug3"},     {'1', "expert"},
        {'2', "complete"},  {'3', "fail"},     {'J', "night"},      {'Z', "previous"},   {'X', "next"},
        {'A', "ai"},        {'H', "skill100500"}, {'P', "trophy"},  {'G', "ripen"},      {'I', "trophies1"},
        {'O', "trophies-1"}, {'L', "steps1"},  {'K', "steps-1"},
    };
    for (const Case& c : cases) {
        // Both records start empty for each key, so comparing with a one-element list also proves
        // that the cheat ran only once.
        level.calls.clear();
        sounds.clear();
        // Q is no code and stays in the buffer, so there is something to clear when the second key
        // acts. Without it only the code's own key would test the reset.
        type(std::string("Q") + c.key);
        EXPECT_EQ(level.calls, std::vector<std::string>{c.call}) << c.key;
        EXPECT_EQ(sounds, std::vector<WString>{u"CHEAT"}) << c.key;
        // A cleared buffer is not empty but holds thirty '0' characters.
        EXPECT_EQ(keys.getBuffer(), std::string(30, '0')) << c.key;
    }
    EXPECT_TRUE(menu.calls.empty()) << "the level's codes win while a level runs";

    // A key that is no code stays in the buffer, without a sound.
    sounds.clear();
    type("QW");
    // The length stays at thirty and the newest key stands at the right end, so two keys leave 28
    // fillers in front.
    EXPECT_EQ(keys.getBuffer(), std::string(28, '0') + "QW");
    EXPECT_TRUE(sounds.empty());
}

TEST_F(CheatKeysTest, WithoutALevelTheMenuCodesAct)
{
    inLevel = false;
    // R, M and F act on the menu in that order. T is a code only inside a level, so here it makes
    // no sound and remains the last key in the buffer.
    type("RMFT");
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"reload", "trophies", "freeplay"}));
    EXPECT_TRUE(level.calls.empty());
    EXPECT_EQ(sounds.size(), 3u);
    EXPECT_EQ(keys.getBuffer().back(), 'T');
}

TEST_F(CheatKeysTest, KeysWhileCheatsAreOffOrCapturedOrWithoutTopLoopAreNotBuffered)
{
    // Gives the buffer a known content, so that any key wrongly stored later would push it to the
    // left.
    type("QW");
    enabled = false;
    // R would restart the level if cheats were on. It must neither act now nor wait in the buffer
    // until they are switched on again.
    type("ER");
    EXPECT_TRUE(level.calls.empty());
    enabled = true;
    EXPECT_EQ(keys.getBuffer(), std::string(28, '0') + "QW") << "enabling starts from the buffer as it was";

    top = false;
    // The buffer is compared only at the end of the test, which covers this key together with the
    // captured one.
    type("R");
    EXPECT_TRUE(level.calls.empty());
    top = true;

    CapturedInput input;
    input.captured = true;
    type("R");
    EXPECT_TRUE(level.calls.empty());
    EXPECT_EQ(keys.getBuffer(), std::string(28, '0') + "QW");
}

TEST_F(CheatKeysTest, F1TogglesOnlyWhenTheSettingsAllowDebugFeaturesAndNeverRepeatsACode)
{
    MemorySettings settings;
    // The setting does not exist yet, so this press must change nothing.
    press(VK_F1);
    EXPECT_TRUE(enabled) << "debug features are off";
    settings.set(u"Debug", u"enable_debug_features", u"1");
    // Makes a code the last thing that happened before F1. Since F1 calls applyCheats too, a code
    // left in the buffer would add the money a second time.
    type("M");
    ASSERT_EQ(level.calls, std::vector<std::string>{"money"});
    press(VK_F1);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(level.calls, (std::vector<std::string>{"money", "off"})) << "the code is not repeated";
    EXPECT_EQ(keys.getBuffer(), std::string(30, '0')) << "F1 never enters the buffer";
    // F1 has to work while cheats are off, or they could not be switched on again from the
    // keyboard.
    press(VK_F1);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(level.calls.back(), "on");
}

TEST_F(CheatKeysTest, NumpadAndBracketsSetTheGameSpeedWithinItsLimits)
{
    // As with the input, the clock is only created here and the keys must find it by themselves.
    cTime time;
    // A numpad digit sets the speed directly to its own number, and zero is allowed.
    press(VK_NUMPAD0 + 3);
    EXPECT_FLOAT_EQ(time.getGameSpeed(), 3.0f);
    press(VK_NUMPAD0);
    EXPECT_FLOAT_EQ(time.getGameSpeed(), 0.0f);
    press(VK_OEM_4);
    EXPECT_FLOAT_EQ(time.getGameSpeed(), 0.0f) << "never lowered from 1 or below";
    // Starting from 2, two presses end at 1, the lower stop of the bracket key, although the
    // numpad can go below it.
    press(VK_NUMPAD0 + 2);
    press(VK_OEM_4);
    press(VK_OEM_4);
    EXPECT_FLOAT_EQ(time.getGameSpeed(), 1.0f);
    // Starts from 1 with more presses than the climb needs, so the result shows that the speed
    // stops at exactly 50.
    for (int i = 0; i < 60; ++i)
        press(VK_OEM_6);
    EXPECT_FLOAT_EQ(time.getGameSpeed(), 50.0f);
    EXPECT_EQ(keys.getBuffer(), std::string(30, '0')) << "speed keys are not buffered";

    CapturedInput input;
    input.captured = true;
    // Would set the speed to 5 if a capturing text field did not block the speed keys as well.
    press(VK_NUMPAD0 + 5);
    EXPECT_FLOAT_EQ(time.getGameSpeed(), 50.0f);
}

TEST_F(CheatKeysTest, SpeedTogglesSetBothNamedTimersAndPauseFreezes)
{
    cTime time;
    // The toggles look for these two names, so the test holds the same timers that they change.
    iTimer* game = time.getTimer(u"game_timer");
    iTimer* menuTimer = time.getTimer(u"menu_timer");
    keys.toggleSlowGameSpeed();
    EXPECT_FLOAT_EQ(game->getGameSpeed(), cCheatKeys::SLOW_SPEED);
    EXPECT_FLOAT_EQ(menuTimer->getGameSpeed(), cCheatKeys::SLOW_SPEED);
    // The game speed and the menu speed are separate factors of one timer, and the slow toggle
    // must leave the second alone.
    EXPECT_FLOAT_EQ(game->getMenuSpeed(), 1.0f);
    keys.toggleFastMenuSpeed();
    EXPECT_FLOAT_EQ(menuTimer->getMenuSpeed(), cCheatKeys::FAST_SPEED);
    // A second call of each toggle brings its own factor back to 1 without depending on the other.
    keys.toggleSlowGameSpeed();
    keys.toggleFastMenuSpeed();
    EXPECT_FLOAT_EQ(game->getGameSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(game->getMenuSpeed(), 1.0f);
    // The toggle asks isFrozen and passes the opposite to setFrozen, both supplied by the context.
    keys.toggleFreeze();
    EXPECT_TRUE(frozen);
    keys.toggleFreeze();
    EXPECT_FALSE(frozen);
}

TEST_F(CheatKeysTest, TheCrashTestRaisesOnlyInDebugBuilds)
{
#ifdef NDEBUG
    // The call is static and needs no context. NDEBUG selects the branch at compile time, so one
    // build checks only one of the two behaviours.
    EXPECT_NO_THROW(cCheatKeys::crashTest());
#else
    EXPECT_ANY_THROW(cCheatKeys::crashTest());
#endif
}
