// The interface of the first level as the player sees it, on the GL device
// (SDL window, offscreen video driver) with the shipped data: the status bar
// with the money, the day, the timer and goal bars and the expert mark, the
// skill bar, the sun dial and the goal strip asking for the tangerines, over
// the farm. Compared with tests/fixtures/render/gl_level_hud.png (rewritten
// only with TK_UPDATE_REFERENCES=1; look at it before keeping it). Without a
// GL context the test is skipped, except under CI=true, where that fails.

#include "core/Math.h"
#include "hud/HudStage.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "progression/LevelTaskManager.h"
#include "render/Graphics.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/GLStage.h"
#include "support/MouseInput.h"
#include "support/ReferenceImage.h"
#include "support/StrictHudHost.h"
#include "world/ObjectHost.h"
#include "world/Overlay.h"
#include "world/Terrain.h"
#include "world/UpgradeManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Hud::LevelRoot;

class GLLevelHudTest : public Fixtures::GLStage
{
protected:
    void TearDown() override
    {
        root.reset();
        upgrades.reset();
        tasks.reset();
        progress.reset();
        prefs.reset();
        iGMHudHost::install(nullptr);
        GLStage::TearDown();
    }
    void frame()
    {
        cComponent::processHierarchy([](cComponent* c) { c->process(); });
    }

    Fixtures::ManualTimer timer;
    // A level whose interface stands without a window stack (no panels are
    // installed: the picture shows no window and no paused label, the game
    // timer runs), whatever the field's hosts answer.
    StrictHudHost host;
    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
    std::unique_ptr<cGMLevelTaskManager> tasks;
    std::unique_ptr<cGMUpgradeManager> upgrades;
    std::unique_ptr<LevelRoot> root;
};
} // namespace

TEST_F(GLLevelHudTest, TheFirstLevelsInterfaceMatchesTheReference)
{
    std::string why;
    if (!startEngine(why))
        GTEST_SKIP() << why;
    ASSERT_EQ(iGraphics::getInstance()->getWidth(), 1024u);
    // What the interface and the ground draw (the whole Game folder would
    // also load every sprite sheet of the farm).
    loadFolders({u"Config", u"Fonts", u"Common", u"Game/Interface", u"Game/Terrain", u"Game/Items"});
    iGMHudHost::install(&host);
    prefs = std::make_unique<cPrefs>(false);
    progress = std::make_unique<cUserData>();
    tasks = std::make_unique<cGMLevelTaskManager>();
    upgrades = std::make_unique<cGMUpgradeManager>();
    cGMLevelTask* goal = tasks->getCurrentTask();
    ASSERT_EQ(goal->getNeeded(ITEM_TANGERINE), 3);
    goal->deliver(ITEM_TANGERINE);
    goal->timeLeft = goal->time * 0.6f;

    // The sun's rays are drawn at random: the same draws every run.
    Math::srand(7);
    root = std::make_unique<LevelRoot>(&timer);
    auto* terrain = new cGMTerrain(root.get(), u"Config/Game/Terrain/terrain.ini");
    terrain->show();
    terrain->activate();
    auto* overlay = new cGMOverlay(root.get(), cGMOverlay::CONFIG_FILE);
    overlay->setTime(overlay->getPhaseLength() * 0.3f);
    auto* status = new cGMStatusPanel(root.get());
    auto* sun = new cGMSunPanel(root.get());
    sun->show();
    sun->enable();
    sun->activate();
    auto* strip = new cGMTaskRequestPanel(root.get());
    strip->show();
    strip->enable();
    strip->activate();
    strip->layoutItems();

    timer.tickGame = timer.tickMenu = 0.05f;
    for (int i = 0; i < 40; ++i)
        frame();
    ASSERT_TRUE(status->isVisible());

    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = drawFrame(w, h);
    ASSERT_EQ(rgba.size(), size_t(w) * h * 4);
    // The status bar's parchment at the top middle, between its bars.
    const Vector2 bar = status->getAbsolutePosition();
    const uint32_t board = rgbAt(rgba, w, unsigned(bar.x + 60), unsigned(bar.y + 1));
    EXPECT_GT((board >> 16) & 0xFF, 0xC0u) << std::hex << board;
    EXPECT_GT((board >> 8) & 0xFF, 0xB0u) << std::hex << board;
    Fixtures::compareWithReference("gl_level_hud", rgba, w, h);
}
