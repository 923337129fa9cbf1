// The sound output opens on a thread of its own while the main thread may
// start video (its window, or an error dialog): SDL's count of started
// subsystems is not safe from two threads, so each start waits its turn.

#include "platform/AudioDevice.h"
#include "platform/Mixer.h"
#include "platform/SdlSubsystems.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>

namespace
{
using namespace std::chrono_literals;

// These tests run on the SDL back ends, with drivers that need neither a sound card nor a display.
// The Null back ends are selected again afterwards, because the choice outlives the test.
class SdlSubsystemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL reads these variables when a subsystem starts, so they must be set before anything
        // opens. The 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Platform::selectAudioBackend(Platform::AudioBackend::SDL);
        Platform::selectWindowBackend(Platform::WindowBackend::SDL);
    }
    void TearDown() override
    {
        Platform::selectAudioBackend(Platform::AudioBackend::Null);
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
    }
};

TEST_F(SdlSubsystemsTest, OpeningTheSoundOnItsThreadWaitsWhileAnotherThreadStartsASubsystem)
{
    // Declared before the future on purpose: the future's destructor waits for the thread, so the
    // mixer outlives the thread's reference to it even when an ASSERT returns early.
    Platform::Mixer mixer;
    std::future<std::unique_ptr<Platform::AudioDevice>> opened;
    {
        const Platform::SdlSubsystems::Hold hold;
        // Without std::launch::async the task could be deferred, and wait_for would then report
        // deferred instead of timeout.
        opened = std::async(std::launch::async, [&mixer] {
            std::string why;
            std::unique_ptr<Platform::AudioDevice> device = Platform::AudioDevice::openFirstOrDefault(mixer, &why);
            // As the game's sound thread does: SDL's state of this thread goes with it.
            Platform::AudioDevice::releaseThreadState();
            return device;
        });
        EXPECT_EQ(opened.wait_for(300ms), std::future_status::timeout);
        // A thread that is merely slow would time out as well, so SDL itself is asked whether
        // audio has started.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "audio started past the lock";
    }
    ASSERT_EQ(opened.wait_for(30s), std::future_status::ready);
    std::unique_ptr<Platform::AudioDevice> device = opened.get();
    ASSERT_NE(device, nullptr);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device keeps no reference after it closes";
}

TEST_F(SdlSubsystemsTest, TheWindowsVideoStartWaitsToo)
{
    std::future<Platform::WindowHandle> made;
    {
        const Platform::SdlSubsystems::Hold hold;
        made = std::async(std::launch::async, [] {
            Platform::WindowDesc desc;
            desc.title = "Lock";
            desc.width = 64;
            desc.height = 48;
            Platform::WindowHandle window = Platform::createWindow(desc);
            Platform::AudioDevice::releaseThreadState();
            return window;
        });
        EXPECT_EQ(made.wait_for(300ms), std::future_status::timeout);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video started past the lock";
    }
    ASSERT_EQ(made.wait_for(30s), std::future_status::ready);
    Platform::WindowHandle window = made.get();
    // By now the lock checks have run, so a machine without the offscreen driver loses only the
    // cleanup check.
    if (window == nullptr)
        GTEST_SKIP() << "no offscreen video: " << Platform::lastWindowError();
    Platform::destroyWindow(window);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(SdlSubsystemsTest, StartingWhatRunsAlreadyTakesNoReference)
{
    bool started = false;
    ASSERT_TRUE(Platform::SdlSubsystems::startIfStopped(SDL_INIT_AUDIO, started));
    EXPECT_TRUE(started);
    // Each flag starts as the opposite of the expected result, which proves that the call wrote
    // it.
    bool again = true;
    EXPECT_TRUE(Platform::SdlSubsystems::startIfStopped(SDL_INIT_AUDIO, again));
    EXPECT_FALSE(again);
    // One stop balances the single start. Had the second call taken a reference, the count would
    // still be 1 here.
    Platform::SdlSubsystems::stop(SDL_INIT_AUDIO);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}
} // namespace
