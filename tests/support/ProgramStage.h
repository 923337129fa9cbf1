#pragma once

// The whole program headless: the engine on the null back ends with a clock
// the test moves, on a private copy of the built data set in a private home,
// and the top loop built as the program builds it. The program can be ended
// and started again on the same home (a restart keeps the player's files).

#include "level/GeneralLoop.h"
#include "support/TempHome.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class cTallowKiln;
class cResourceManager;

namespace UI
{
class cControl;
}

namespace Fixtures
{
class ProgramStage : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the private data set, written before the start.
    void writeData(const std::string& relative, const std::string& bytes);
    void copyData(const std::string& from, const std::string& to);

    // The folder the program's start reads its pack key from ("pack.key"
    // beside the program), private to the test.
    std::filesystem::path programFolder() const { return m_home->path() / "program"; }

    // As the program starts: the pack key, then the engine.
    void startEngine();
    virtual void startLoop(const char* commandLine = "");
    void start(const char* commandLine = "");
    // Ends the program as the player's window closing does: the top loop,
    // then the engine (which writes the settings). The home stays.
    void stop();
    void set(const char16_t* section, const char16_t* key, const char16_t* value);

    // One frame step of the engine, 16 ms later; then the watcher, if set,
    // looks at what the frame did (a road that must not miss a moment).
    void frame();
    std::function<void()> watchFrames;
    template <class Condition>
    bool frameUntil(int frames, Condition condition)
    {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            frame();
        }
        return condition();
    }
    // Runs frames until the phase's loop exists and no switch runs.
    bool settleIn(cGeneralLoop::ePhase phase, int frames = 400);

    // Window events as the window system sends them.
    static void mouse(Uint32 type, int x, int y);
    static void key(SDL_Scancode scancode, bool down);
    // A left click on the control's centre: pressed in one frame, released
    // in the next.
    void click(UI::cControl* control);
    // Typed text, then a frame.
    void type(const std::u16string& text);
    // Enter pressed and released, then a frame.
    void pressEnter();
    // From a level in play back to the menu as a player goes: Escape opens
    // the pause panel, its menu button asks whether to leave, yes leaves.
    void leaveLevelByPausePanel();

    cResourceManager& resources();
    std::string gameLog() const;
    // Whether a WM_DESTROY waits in the message queue (what quit posts).
    static bool quitPosted();
    static std::string readText(const std::filesystem::path& path);

    std::unique_ptr<TempHome> m_home;
    std::filesystem::path m_data;
    std::string m_data_name;
    uint32_t m_now = 5000;
    // The sound is mixed on the test's clock, in step with the frames: a
    // sound ends at the same frame on every run.
    uint64_t m_mixed_frames = 0;
    cTallowKiln* m_engine = nullptr;
    cGeneralLoop* m_loop = nullptr;
};
} // namespace Fixtures
