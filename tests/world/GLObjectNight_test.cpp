// A crate pile at night as the player sees it, on the GL device (SDL window,
// offscreen video driver) with the shipped data: its progress badge shown in
// full, its sell badge just popped up as the player enters sell mode, the
// farm darkened by the night overlay and lit around the cursor's light.
// Compared with tests/fixtures/render/gl_object_night.png (rewritten only
// with TK_UPDATE_REFERENCES=1; look at it before keeping it). Without a GL
// context the test is skipped, except under CI=true, where that fails.

#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/ForceLog.h"
#include "core/TallowKiln.h"
#include "core/Timer.h"
#include "platform/RenderDeviceBase.h"
#include "platform/Window.h"
#include "render/Graphics.h"
#include "resources/ResourceManager.h"
#include "support/ReferenceImage.h"
#include "support/TempHome.h"
#include "ui/UIManager.h"
#include "world/Flashlight.h"
#include "world/ObjectFactory.h"
#include "world/ObjectHost.h"
#include "world/Overlay.h"
#include "world/Progress.h"
#include "world/SellIcon.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>

namespace
{
// A level clock the test steps by hand.
class StepTimer : public iTimer
{
public:
    void update() override {}
    float getTickTimeGame() const override { return game; }
    float getTickTimeMenu() const override { return menu; }
    float getGameSpeed() const override { return 1.0f; }
    void setGameSpeed(float) override {}
    float getMenuSpeed() const override { return 1.0f; }
    void setMenuSpeed(float) override {}
    void setPaused(bool) override {}
    bool isPaused() const override { return false; }

    float game = 0.0f;
    float menu = 0.0f;
};

// The level's root: everything under it runs on its clock.
class LevelRoot : public cComponent
{
public:
    explicit LevelRoot(iTimer* timer) : cComponent(nullptr)
    {
        setTimer(timer);
        show();
        enable();
        activate();
    }
};

class Host : public iGMObjectHost
{
public:
    int32_t getInteractionMode() const override { return mode; }
    int32_t mode = MODE_NORMAL;
};

uint32_t rgbAt(const std::vector<uint8_t>& rgba, unsigned w, unsigned x, unsigned y)
{
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

unsigned brightness(uint32_t rgb)
{
    return (rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
}

class GLObjectNightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TK::prepareForceLogIn(m_home.tmp().string());
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Platform::selectWindowBackend(Platform::WindowBackend::SDL);
    }
    void TearDown() override
    {
        iGMObjectHost::install(nullptr);
        root.reset();
        delete engine;
        Platform::selectWindowBackend(Platform::WindowBackend::Null);
    }

    void frame()
    {
        cComponent::processHierarchy([](cComponent* c) { c->process(); });
    }

    Fixtures::TempHome m_home{"palmstead-gl-object"};
    cTallowKiln* engine = nullptr;
    StepTimer timer;
    Host host;
    std::unique_ptr<LevelRoot> root;
};
} // namespace

TEST_F(GLObjectNightTest, ACratePileWithItsBadgesUnderTheNightMatchesTheReference)
{
    try {
        engine = new cTallowKiln(u"Data", nullptr, nullptr);
    } catch (const Debug::Exception& e) {
        if (const char* ci = std::getenv("CI"); ci != nullptr && std::strcmp(ci, "true") == 0)
            FAIL() << "a GL context is required under CI: " << toUTF8(e.getMessage());
        GTEST_SKIP() << "no GL: " << toUTF8(e.getMessage());
    }
    iGraphics* graphics = iGraphics::getInstance();
    ASSERT_EQ(graphics->getWidth(), 1024u);
    std::list<WString> files;
    for (const char16_t* folder : {u"Config", u"Fonts", u"Game"})
        iFileManager::getInstance()->listFiles(files, folder, true);
    for (const WString& path : files)
        iResourceManager::getInstance()->load(path, 0);
    iGMObjectHost::install(&host);

    root = std::make_unique<LevelRoot>(&timer);
    auto* terrain = new cGMTerrain(root.get(), u"Config/Game/Terrain/terrain.ini");
    terrain->show();
    terrain->activate();
    iGMTerrainObject* crates = cGMObjectCreator::create(terrain, 5);
    ASSERT_NE(crates, nullptr);
    crates->setPosition(Vector2(980, 790));
    auto* badge = new cGMProgress(crates);
    crates->pinChild(badge, true);
    badge->setEndOffset(Vector2(0, -130));
    badge->setState(ITEM_CRATE);
    badge->setMaxValue(3);
    badge->setValue(2);

    auto* overlay = new cGMOverlay(root.get(), cGMOverlay::CONFIG_FILE);
    overlay->toggleNight();
    overlay->setTime(60.0f);
    auto* light = new cGMFlashlight(root.get(), cGMFlashlight::CURSOR_FILE);
    const Vector2 pile = crates->getAbsolutePosition();
    light->setPosition(pile + Vector2(90, -20));

    // The badge appears in the normal mode...
    timer.game = timer.menu = 0.05f;
    for (int i = 0; i < 30 && badge->getVisibility() != cGMProgress::SHOWN; ++i) {
        badge->update(true);
        frame();
    }
    ASSERT_EQ(badge->getVisibility(), cGMProgress::SHOWN);
    // ...and the sell badge as sell mode begins, while the progress badge
    // still waits out its delay (the game clock stands).
    host.mode = iGMObjectHost::MODE_SELL;
    timer.game = 0.0f;
    cGMSellIcon* sell = crates->getSellIcon();
    for (int i = 0; i < 20 && sell->getState() != cGMSellIcon::STATE_ICON; ++i) {
        badge->update(true);
        frame();
    }
    ASSERT_EQ(sell->getState(), cGMSellIcon::STATE_ICON);
    ASSERT_EQ(badge->getVisibility(), cGMProgress::SHOWN);
    ASSERT_TRUE(overlay->isNight());

    graphics->beginFrame();
    graphics->begin2D();
    UI::cUIManager::draw([](UI::cControl* control) {
        control->updateParams();
        control->draw();
    });
    graphics->end2D();
    graphics->requestScreenshot();
    graphics->endFrame();
    std::vector<uint8_t> bgra;
    static_cast<cRenderDeviceBase*>(graphics->getDevice())->readBackBuffer(bgra);
    const unsigned w = graphics->getDeviceWidth(), h = graphics->getDeviceHeight();
    ASSERT_EQ(bgra.size(), size_t(w) * h * 4);
    std::vector<uint8_t> rgba(bgra.size());
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        rgba[i + 0] = bgra[i + 2];
        rgba[i + 1] = bgra[i + 1];
        rgba[i + 2] = bgra[i + 0];
        rgba[i + 3] = 255;
    }

    // The night is blue and dark away from the light; the ground at the
    // light's middle is brighter than the same ground farther off.
    const unsigned lx = unsigned(pile.x + 90), ly = unsigned(pile.y - 20);
    const uint32_t far = rgbAt(rgba, w, 40, 700);
    EXPECT_GT(far & 0xFF, (far >> 16) & 0xFF) << std::hex << far;
    EXPECT_LT(brightness(far), 3u * 0x90u) << std::hex << far;
    EXPECT_GT(brightness(rgbAt(rgba, w, lx, ly)), brightness(rgbAt(rgba, w, lx + 200, ly)) + 60u);
    Fixtures::compareWithReference("gl_object_night", rgba, w, h);
}
