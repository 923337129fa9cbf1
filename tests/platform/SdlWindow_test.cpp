// A real window on SDL's offscreen video driver (no display needed).

#include "platform/WinConst.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Each test gets a fresh 320 x 200 window and an empty queue. FAIL and GTEST_SKIP both return from
// SetUp; the test body is then not run, but TearDown still is, with a null m_window.
class SdlWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Platform::selectWindowBackend(Platform::WindowBackend::SDL);
        Platform::clearMessageQueue();
        Platform::WindowDesc desc;
        desc.title = "Offscreen \xC3\xA9";
        desc.className = "PalmsteadTest";
        desc.width = 320;
        desc.height = 200;
        desc.iconWidth = desc.iconHeight = 2;
        // 2 x 2 pixels of four bytes each, 16 bytes in all, every one 0xFF: an opaque white icon.
        desc.iconRgba.assign(2 * 2 * 4, 0xFF);
        m_window = Platform::createWindow(desc);
        // Only where CI is exactly "true" does a missing window count as a failure; elsewhere the
        // test is skipped.
        if (!m_window && std::getenv("CI") && std::strcmp(std::getenv("CI"), "true") == 0)
            FAIL() << Platform::lastWindowError();
        if (!m_window)
            GTEST_SKIP() << "no offscreen video: " << Platform::lastWindowError();
        Platform::Message m;
        while (Platform::peekMessage(m))
        {
        } // whatever the driver reports on showing the window
    }
    void TearDown() override
    {
        Platform::destroyWindow(m_window);
        Platform::clearMessageQueue();
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
    }

    // Peeking also polls SDL's own event queue, so events given to SDL_PushEvent come out here
    // already translated.
    std::vector<Platform::Message> drain()
    {
        std::vector<Platform::Message> out;
        Platform::Message m;
        while (Platform::peekMessage(m))
            out.push_back(m);
        return out;
    }

    Platform::WindowHandle m_window = nullptr;
};

TEST_F(SdlWindowTest, WindowHasTheClientSizeAndAnOpenGlCapableSdlWindow)
{
    auto* sdl = static_cast<SDL_Window*>(Platform::getSDLWindow(m_window));
    ASSERT_NE(sdl, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);
    int w = 0, h = 0;
    Platform::getClientSize(m_window, w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // It may shrink to 320 x 240, or to its own size where that is smaller.
    SDL_GetWindowMinimumSize(sdl, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
}

TEST_F(SdlWindowTest, EachNewClientSizeIsPostedAsWmSize)
{
    auto* sdl = static_cast<SDL_Window*>(Platform::getSDLWindow(m_window));
    ASSERT_NE(sdl, nullptr);
    // Both sizes differ from the starting 320 x 200 and from each other, so each step is a real
    // change.
    for (const auto& [width, height] : {std::pair{640, 360}, std::pair{800, 600}}) {
        SDL_SetWindowSize(sdl, width, height);
        std::vector<Platform::Message> sizes;
        // A resize may bring other messages, or more than one WM_SIZE, so the rest are filtered
        // out and the last size is the one checked.
        for (const Platform::Message& m : drain())
            if (m.message == WM_SIZE)
                sizes.push_back(m);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back().hwnd, m_window);
        EXPECT_EQ(sizes.back().wparam, uint32_t(SIZE_RESTORED));
        // The width is in the low 16 bits and the height in the high 16: 640 x 360 arrives as 360
        // * 65536 + 640 = 23593600.
        EXPECT_EQ(sizes.back().lparam & 0xFFFF, width);
        EXPECT_EQ((sizes.back().lparam >> 16) & 0xFFFF, height);
        int w = 0, h = 0;
        Platform::getClientSize(m_window, w, h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
}

TEST_F(SdlWindowTest, PolledQuitAndCloseEventsBecomeWmClose)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on failure.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // The close event names its window by SDL's id. The quit event names none, yet its message
    // must carry the same handle.
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(Platform::getSDLWindow(m_window)));
    ASSERT_EQ(SDL_PushEvent(&e), 1);

    const auto m = drain();
    ASSERT_EQ(m.size(), 2u);
    for (const auto& msg : m)
    {
        EXPECT_EQ(msg.hwnd, m_window);
        EXPECT_EQ(msg.message, WM_CLOSE);
    }
}

// No text event is pushed, so the WM_CHAR must come from translating the key itself, and after its
// WM_KEYDOWN.
TEST_F(SdlWindowTest, PolledBackspaceGivesKeyDownThenCharacter8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(Platform::getSDLWindow(m_window)));
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    e.key.keysym.sym = SDLK_BACKSPACE;
    ASSERT_EQ(SDL_PushEvent(&e), 1);

    const auto m = drain();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].message, WM_KEYDOWN);
    EXPECT_EQ(m[0].wparam, VK_BACK);
    EXPECT_EQ(m[1].message, WM_CHAR);
    EXPECT_EQ(m[1].wparam, 8u);
}
} // namespace

namespace
{
// Uses no fixture, since SdlWindowTest would select a working driver and open a window first.
TEST(SdlWindowStartTest, AVideoDriverThatCannotStartGivesNoWindowAndAReason)
{
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    Platform::selectWindowBackend(Platform::WindowBackend::SDL);
    Platform::WindowDesc desc;
    desc.title = "Never shown";
    EXPECT_EQ(Platform::createWindow(desc), nullptr);
    EXPECT_NE(Platform::lastWindowError().find("video"), std::string::npos) << Platform::lastWindowError();
    EXPECT_EQ(Platform::mainWindow(), nullptr);
    Platform::Message m;
    EXPECT_FALSE(Platform::peekMessage(m));
    Platform::selectWindowBackend(Platform::WindowBackend::Null);
    // The environment belongs to the whole process, so the working driver name is put back for
    // whatever runs next.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}
} // namespace
