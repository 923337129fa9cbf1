// The window at sizes of common screens: the whole program headless, its
// window resized as the window system reports it, the menu's picture scaled
// into the window with bars where the shapes differ, and the player's clicks
// at window pixels landing on the buttons drawn under them.

#include "core/Settings.h"
#include "frontend/CurveButton.h"
#include "frontend/MainScreen.h"
#include "frontend/MenuLoop.h"
#include "frontend/Options.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "shell/Prefs.h"
#include "support/ProgramStage.h"
#include "ui/Button.h"
#include "ui/Control.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>

namespace
{
class WindowSizesTest : public Fixtures::ProgramStage
{
protected:
    cMenuLoop* menu() const { return m_loop->getMenuLoop(); }
    cMainScreen* mainScreen() const { return menu()->getMainScreen(); }

    // The window system tells of a new client size, and the main loop hands
    // the window's messages to the engine (the stage's frames run the logic
    // step alone).
    static void resizeWindow(int width, int height)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = width;
        event.window.data2 = height;
        Platform::processEvent(event);
        Platform::Message message;
        while (Platform::peekMessage(message))
            Platform::dispatchMessage(message);
    }

    // A click at a pixel of the window: pressed in one frame, released in
    // the next.
    void clickAt(int x, int y)
    {
        mouse(SDL_MOUSEMOTION, x, y);
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        frame();
        mouse(SDL_MOUSEBUTTONUP, x, y);
        frame();
    }
};

// Where the 1024 x 768 picture lies in each window: scaled by the smaller of
// the two ratios, centred, with bars on the sides the shapes leave over.
struct sWindowCase
{
    int width, height;
    float scale;
    int left, top, right, bottom;  // the picture, in window pixels
    unsigned bars;
};

TEST_F(WindowSizesTest, ThePictureFitsEachWindowSizeAndClicksHitTheButtonUnderThePointer)
{
    startEngine();
    set(u"Game", u"show_logo", u"0");
    // A window on a desktop larger than it (the headless desktop is
    // 1024 x 768, so the program's own size would be full screen there).
    set(u"Graphics", u"fullscreen", u"0");
    set(u"Graphics", u"width", u"800");
    set(u"Graphics", u"height", u"600");
    startLoop();
    cMenuLoop::setFirstMenu(true);
    m_loop->getPrefs()->currentUser = m_loop->getPrefs()->addUser(u"Ann");
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    iGraphics* graphics = iGraphics::getInstance();
    ASSERT_FALSE(graphics->isFullscreen());

    const sWindowCase cases[] = {
        {800, 600, 0.78125f, 0, 0, 800, 600, 0},
        {1024, 600, 0.78125f, 112, 0, 912, 600, 2},
        {1366, 768, 1.0f, 171, 0, 1195, 768, 2},
        {1152, 864, 1.125f, 0, 0, 1152, 864, 0},
        {1920, 1080, 1.40625f, 240, 0, 1680, 1080, 2},
        {1024, 1000, 1.0f, 0, 116, 1024, 884, 2},
    };
    for (const sWindowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        resizeWindow(c.width, c.height);
        // The back buffer follows once the size has held.
        ASSERT_TRUE(frameUntil(100, [&] {
            return graphics->getDeviceWidth() == unsigned(c.width) && graphics->getDeviceHeight() == unsigned(c.height);
        }));
        EXPECT_EQ(graphics->getWidth(), 1024u);
        EXPECT_EQ(graphics->getHeight(), 768u);
        EXPECT_FLOAT_EQ(graphics->getScale(), c.scale);
        const Point2 topLeft = graphics->clientToScreen(Vector2(0.0f, 0.0f));
        const Point2 bottomRight = graphics->clientToScreen(Vector2(1024.0f, 768.0f));
        EXPECT_EQ(topLeft.x, c.left);
        EXPECT_EQ(topLeft.y, c.top);
        EXPECT_NEAR(bottomRight.x, c.right, 1);
        EXPECT_NEAR(bottomRight.y, c.bottom, 1);
        sRDRect bars[2];
        EXPECT_EQ(static_cast<cGraphics*>(graphics)->getFillerRects(bars), c.bars);

        // The options button, clicked where the window shows it.
        cCurveButton* optionsButton = mainScreen()->getOptionsButton();
        ASSERT_TRUE(frameUntil(300, [&] {
            return menu()->isEnabled() && optionsButton->isIdle() && optionsButton->isVisible() &&
                   optionsButton->isEnabled();
        }));
        const Vector2 at = optionsButton->getAbsolutePosition();
        clickAt(c.left + int(std::lround(at.x * c.scale)), c.top + int(std::lround(at.y * c.scale)));
        cOptions* options = m_loop->getOptions();
        ASSERT_TRUE(frameUntil(100, [&] { return options != nullptr && options->isEnabled(); }));

        // Its OK button the same way, and the options close again.
        UI::cControl* ok = dynamic_cast<UI::cControl*>(options->getOkButton());
        ASSERT_NE(ok, nullptr);
        const Vector2 okAt = ok->getAbsolutePosition();
        clickAt(c.left + int(std::lround(okAt.x * c.scale)), c.top + int(std::lround(okAt.y * c.scale)));
        ASSERT_TRUE(frameUntil(100, [&] { return !options->isVisible(); }));
    }

    // The last size is the window's size at the next start. As large as
    // the (headless) desktop, it starts in full screen, where the game's
    // picture keeps its base size too.
    EXPECT_EQ(iSettings::getInstance()->get(u"Graphics", u"width"), u"1024");
    EXPECT_EQ(iSettings::getInstance()->get(u"Graphics", u"height"), u"1000");
    stop();
    start();
    EXPECT_EQ(iSettings::getInstance()->get(u"Graphics", u"width"), u"1024");
    EXPECT_EQ(iSettings::getInstance()->get(u"Graphics", u"height"), u"1000");
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    graphics = iGraphics::getInstance();
    EXPECT_TRUE(graphics->isFullscreen());
    EXPECT_EQ(graphics->getWidth(), 1024u);
    EXPECT_EQ(graphics->getHeight(), 768u);
}
} // namespace
