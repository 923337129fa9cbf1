// The interface's pictures over a player's session, on the GL device (SDL's
// offscreen driver on Mesa's software renderer) with the shipped data: one
// level loop plays a won day and "Go on", a failed day and its restart, and a
// won day that leads through a cutscene to the next. After each start panel,
// each day's start and each win panel, the interface's fixed pictures (the
// status bar's background, the goal strip's circles, the start panel's
// ribbon and day badge, the win panel's ribbon) are drawn alone and compared
// with the first day's, the goods and the titles must show, every texture the
// interface draws is one that is loaded, and in play no pixel of the field
// lies over the interface. Without a GL context the test is skipped, except
// under CI=true, where that fails.

#include "core/Exception.h"
#include "hud/Counter.h"
#include "hud/DialogWindow.h"
#include "hud/FailPanel.h"
#include "shell/GIPicture.h"
#include "hud/Header.h"
#include "hud/NotifyPanel.h"
#include "hud/ShopPanel.h"
#include "hud/StartPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskPanel.h"
#include "hud/TaskRequestPanel.h"
#include "hud/WinPanel.h"
#include "frontend/SceneLoop.h"
#include "platform/RenderDeviceBase.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "support/ComponentTree.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "ui/UIManager.h"
#include "support/UIFixtures.h"
#include "level/LevelStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A frame read back: 0xRRGGBB per pixel, top row first.
struct Frame
{
    unsigned w = 0, h = 0;
    std::vector<uint32_t> rgb;
};

// Controls drawn alone, on black and on white: where both agree the
// pictures cover the pixel fully.
struct Alone
{
    Frame black, white;
    bool covers(size_t i) const { return near(black.rgb[i], white.rgb[i], 3); }
    size_t covered() const
    {
        size_t n = 0;
        for (size_t i = 0; i < black.rgb.size(); ++i)
            n += covers(i) ? 1 : 0;
        return n;
    }
    static bool near(uint32_t a, uint32_t b, int tolerance)
    {
        for (int shift : {0, 8, 16}) {
            const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d > tolerance || d < -tolerance)
                return false;
        }
        return true;
    }
};

std::set<const UI::cControl*>& drawnAlone()
{
    static std::set<const UI::cControl*> controls;
    return controls;
}

bool isDrawnAlone(const UI::cControl* control)
{
    return drawnAlone().count(control) != 0;
}

bool inText(const cComponent* component)
{
    for (const cComponent* c = component; c != nullptr; c = c->getParent())
        if (dynamic_cast<const UI::cText*>(c) != nullptr)
            return true;
    return false;
}

class GLSessionPicturesTest : public Fixtures::LevelStage
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Platform::selectWindowBackend(Platform::WindowBackend::SDL);
        LevelStage::SetUp();
    }
    void TearDown() override
    {
        UI::cUIManager::setDrawFilter(nullptr);
        LevelStage::TearDown();
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
    }

    // On the off-screen GL window the window system keeps its own pointer,
    // so clicks sent through the message queue may land elsewhere; this
    // test is about pictures, so its panels' buttons are pressed directly.
    void press(UI::iButton* button) override
    {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getOnClick(), nullptr);
        button->getOnClick()(button);
    }

    // The program with a player on the menu; false without a GL context.
    bool startOnGL()
    {
        try {
            startEngine();
        } catch (const Debug::Exception& e) {
            if (const char* ci = std::getenv("CI"); ci != nullptr && std::strcmp(ci, "true") == 0)
                ADD_FAILURE() << "a GL context is required under CI: " << toUTF8(e.getMessage()).c_str();
            return false;
        }
        set(u"Game", u"show_logo", u"0");
        startLoop();
        prefs()->currentUser = prefs()->addUser(u"Ann");
        prefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
        return settleIn(cGeneralLoop::MENU, 1500);
    }

    static Frame readBack()
    {
        iGraphics* graphics = iGraphics::getInstance();
        std::vector<uint8_t> bgra;
        static_cast<cRenderDeviceBase*>(graphics->getDevice())->readBackBuffer(bgra);
        Frame frame;
        frame.w = graphics->getDeviceWidth();
        frame.h = graphics->getDeviceHeight();
        frame.rgb.resize(bgra.size() / 4);
        for (size_t i = 0; i < frame.rgb.size(); ++i)
            frame.rgb[i] = uint32_t(bgra[i * 4 + 2]) << 16 | uint32_t(bgra[i * 4 + 1]) << 8 | bgra[i * 4];
        return frame;
    }

    // The controls alone, on the renderer's black or on a white sheet.
    Frame drawOnly(const std::vector<const UI::cControl*>& controls, bool onWhite)
    {
        drawnAlone() = std::set<const UI::cControl*>(controls.begin(), controls.end());
        std::unique_ptr<UI::cPicture> sheet;
        if (onWhite) {
            // The night overlay's texture is plain white.
            sheet = std::make_unique<UI::cPicture>(game());
            sheet->setTextureName(u"Game/Terrain/overlay.png", 0);
            sheet->setPosition(Vector2(512.0f, 384.0f));
            sheet->setScale(Vector2(80.0f, 60.0f));
            sheet->setDeep(-1.0e6f);
            sheet->show();
            drawnAlone().insert(sheet.get());
        }
        const UI::cUIManager::DrawFilter before = UI::cUIManager::getDrawFilter();
        UI::cUIManager::setDrawFilter(&isDrawnAlone);
        Fixtures::drawControls(*iGraphics::getInstance());
        UI::cUIManager::setDrawFilter(before);
        return readBack();
    }

    Alone alone(const std::vector<const UI::cControl*>& controls)
    {
        Frame black = drawOnly(controls, false);
        return Alone{std::move(black), drawOnly(controls, true)};
    }

    // The visible controls under the roots, with or without the texts.
    static std::vector<const UI::cControl*> shown(std::initializer_list<const cComponent*> roots, bool texts)
    {
        std::vector<const UI::cControl*> out;
        for (const UI::cControl* control : UI::cUIManager::getVisibleControls())
            for (const cComponent* root : roots)
                if (root != nullptr && Fixtures::isUnder(control, root) && (texts || !inText(control))) {
                    out.push_back(control);
                    break;
                }
        return out;
    }

    // Every picture the interface shows is drawn from the texture loaded
    // under its name now (a released one is gone or was loaded anew).
    std::string staleTextures(std::initializer_list<const cComponent*> roots)
    {
        std::ostringstream out;
        for (const UI::cControl* shownControl : shown(roots, true)) {
            auto* control = const_cast<UI::cControl*>(shownControl);
            for (unsigned long layer = 0; layer < iGraphics::TEXTURE_COUNT; ++layer) {
                const WString name = control->getTextureName(layer);
                if (name.empty())
                    continue;
                iTexture* drawn = control->getTexture(layer);
                // A panel names its background's texture; the picture draws it.
                if (drawn == nullptr)
                    continue;
                const bool loaded = resources().isLoaded(name);
                if (!cTexture::isLive(drawn) || !loaded || resources().getTexture(name) != drawn)
                    out << toUTF8(name).c_str() << (loaded ? " (drawn from a released copy)" : " (not loaded)") << "\n";
            }
        }
        return out.str();
    }

    // The covered pixels' bounding box: x0, y0, x1, y1 (empty when x1 < x0).
    static std::array<int, 4> box(const Alone& a)
    {
        std::array<int, 4> b = {int(a.black.w), int(a.black.h), -1, -1};
        for (size_t i = 0; i < a.black.rgb.size(); ++i)
            if (a.covers(i)) {
                const int x = int(i % a.black.w), y = int(i / a.black.w);
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
            }
        return b;
    }

    // The share of the first picture's covered pixels that the second does
    // not show alike, wherever on the screen each stands.
    static double lost(const Alone& first, const Alone& now)
    {
        const std::array<int, 4> a = box(first), b = box(now);
        if (a[2] < a[0])
            return 1.0;
        size_t covered = 0, differ = 0;
        for (int y = a[1]; y <= a[3]; ++y)
            for (int x = a[0]; x <= a[2]; ++x) {
                const size_t i = size_t(y) * first.black.w + x;
                if (!first.covers(i))
                    continue;
                ++covered;
                const int nx = x - a[0] + b[0], ny = y - a[1] + b[1];
                const size_t j = size_t(ny) * now.black.w + nx;
                if (b[2] < b[0] || nx >= int(now.black.w) || ny >= int(now.black.h) || !now.covers(j) ||
                    !Alone::near(first.black.rgb[i], now.black.rgb[j], 8))
                    ++differ;
            }
        return double(differ) / double(covered);
    }

    // The share of the interface's covered pixels where the whole frame
    // shows something else (the field over the interface).
    static double hidden(const Frame& whole, const Alone& interface)
    {

        size_t covered = 0, differ = 0;
        for (size_t i = 0; i < whole.rgb.size() && i < interface.black.rgb.size(); ++i) {
            if (!interface.covers(i))
                continue;
            ++covered;
            if (!Alone::near(whole.rgb[i], interface.black.rgb[i], 8))
                ++differ;
        }
        return covered == 0 ? 1.0 : double(differ) / double(covered);
    }

    // The first picture of a role is kept; a later one must show the same.
    void comparePicture(const std::string& role, const std::string& when, const std::vector<const UI::cControl*>& controls)
    {
        ASSERT_FALSE(controls.empty()) << role << " is not shown " << when;
        const Alone now = alone(controls);
        EXPECT_GT(now.covered(), 200u) << role << " draws nothing " << when;
        auto first = m_first.find(role);
        if (first == m_first.end()) {
            m_first.emplace(role, now);
            return;
        }
        // A glint running over a picture moves a few of its pixels; a
        // texture gone, or anything laid over it, takes most of them.
        EXPECT_LT(lost(first->second, now), 0.05) << role << " lost pixels " << when;
    }

    void expectShows(const std::string& what, const std::string& when, const std::vector<const UI::cControl*>& controls)
    {
        ASSERT_FALSE(controls.empty()) << what << " is not shown " << when;
        EXPECT_GT(alone(controls).covered(), 20u) << what << " draws nothing " << when;
    }

    // ---- the checks of one moment

    void checkStartPanel(const std::string& when)
    {
        cGMStartPanel* panel = game()->getStartPanel();
        EXPECT_EQ(staleTextures({panel}), "") << when;
        comparePicture("the start panel's ribbon", when, shown({panel->getHeader()}, false));
        std::vector<const UI::cControl*> badge = shown({panel->getDayPanel()}, false);
        // The sparkle over it runs its own animation.
        std::erase_if(badge, [](const UI::cControl* c) { return dynamic_cast<const cGIPicture*>(c) != nullptr; });
        comparePicture("the start panel's day badge", when, badge);
        expectShows("the start panel's title", when, shown({panel->getHeader()}, true));
        for (cGMCounter* counter : panel->getGoalList()->getCounters())
            if (counter->isVisible())
                expectShows("a good of the start panel", when, {counter->getIcon()});
    }

    void checkDay(const std::string& when)
    {
        cGMGameLoop* loop = game();
        const std::initializer_list<const cComponent*> hud = {loop->getStatusPanel(), loop->getSunPanel(),
                                                              loop->getTaskRequestPanel(), loop->getShopPanel(),
                                                              loop->getNotifyPanel()};
        const Frame whole = readBack();
        EXPECT_EQ(staleTextures(hud), "") << when;
        EXPECT_LT(hidden(whole, alone(shown(hud, true))), 0.002) << "the field lies over the interface " << when;
        comparePicture("the status bar's background", when, {loop->getStatusPanel()->getBack()});
        const std::vector<cGMCounter*>& counters = loop->getTaskRequestPanel()->getCounters();
        ASSERT_FALSE(counters.empty());
        comparePicture("the goal strip's circle", when, {counters.front()->getBackground()});
        for (cGMCounter* counter : counters)
            if (counter->isVisible())
                expectShows("a good of the goal strip", when, {counter->getIcon()});
    }

    void checkWinPanel(const std::string& when)
    {
        cGMWinPanel* panel = game()->getWinPanel();
        EXPECT_EQ(staleTextures({panel}), "") << when;
        comparePicture("the win panel's ribbon", when, shown({panel->getHeader()}, false));
        expectShows("the win panel's title", when, shown({panel->getHeader()}, true));
    }

    // ---- the player's steps

    static bool settled(cGamePanel* panel) { return panel->isVisible() && panel->isReady() && panel->isEnabled(); }

    void startPanelThenDay(const std::string& day)
    {
        ASSERT_TRUE(frameUntil(900, [&] { return game() != nullptr && settled(game()->getStartPanel()); }));
        checkStartPanel("at the start panel of " + day);
        press(game()->getStartPanel()->getStartButton());
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        // The interface has come in; the cursor rests over the field.
        mouse(SDL_MOUSEMOTION, 512, 420);
        for (int i = 0; i < 90; ++i)
            frame();
        checkDay("in " + day);
    }

    // Every good the day asks for reaches the storehouse.
    void winDay(const std::string& day)
    {
        const std::map<eItemType, int32_t> needed = goal().neededItems;
        for (const auto& [item, count] : needed)
            for (int32_t i = 0; i < count; ++i)
                goal().deliver(item);
        cGMWinPanel* panel = game()->getWinPanel();
        ASSERT_TRUE(frameUntil(1500, [&] {
            pressIfShown(game()->getTrophyPanel(), game()->getTrophyPanel()->getButton());
            return settled(panel);
        })) << day;
        checkWinPanel("at the win panel of " + day);
        press(panel->getButton());
    }

    std::map<std::string, Alone> m_first;
};

TEST_F(GLSessionPicturesTest, TheInterfaceKeepsItsPicturesInFrontOverASession)
{
    if (!startOnGL())
        GTEST_SKIP() << "no GL context";
    enterLevel(1);
    cGMGameLoop* firstLoop = game();

    startPanelThenDay("day 1");
    winDay("day 1");
    ASSERT_EQ(game(), firstLoop) << "the level loop goes on to the next day";

    startPanelThenDay("day 2");
    goal().timeLeft = 0.0f;
    ASSERT_TRUE(frameUntil(1500, [&] { return settled(game()->getFailPanel()); }));
    press(game()->getFailPanel()->getButton());
    ASSERT_TRUE(rebuilt());

    startPanelThenDay("day 2 again");
    winDay("day 2 again");
    startPanelThenDay("day 3");
    winDay("day 3");
    ASSERT_TRUE(settleIn(cGeneralLoop::CUTSCENE, 1500)) << "the jam kitchen's cutscene comes before day 4";
    m_loop->getSceneLoop()->skip();
    ASSERT_TRUE(settleIn(cGeneralLoop::GAME, 1500));

    startPanelThenDay("day 4");
    winDay("day 4");
    startPanelThenDay("day 5");
}
} // namespace
