// The win panel of a day finished within the expert time, as the player
// sees it on the GL device (SDL window, offscreen video driver) with the
// shipped data: the framed window with its header, the day, time and
// reward, the expert medal, the camera of the story scene that follows, the
// buttons and the swaying decorations over the dimmed farm. Compared with
// tests/fixtures/render/gl_win_panel.png (rewritten only with
// TK_UPDATE_REFERENCES=1; look at it before keeping it). Without a GL
// context the test is skipped, except under CI=true, where that fails.

#include "core/Math.h"
#include "hud/DialogHost.h"
#include "hud/DialogStage.h"
#include "hud/WinPanel.h"
#include "progression/LevelTaskManager.h"
#include "render/Graphics.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/GLStage.h"
#include "support/MouseInput.h"
#include "support/ReferenceImage.h"
#include "ui/Picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class GLWinPanelTest : public Fixtures::GLStage
{
protected:
    void TearDown() override
    {
        root.reset();
        goals.reset();
        progress.reset();
        prefs.reset();
        GLStage::TearDown();
    }

    Fixtures::ManualTimer timer;
    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
    std::unique_ptr<cGMLevelTaskManager> goals;
    std::unique_ptr<Hud::LevelRoot> root;
};
} // namespace

TEST_F(GLWinPanelTest, AnExpertWinBeforeAStorySceneMatchesTheReference)
{
    std::string why;
    if (!startEngine(why))
        GTEST_SKIP() << why;
    ASSERT_EQ(iGraphics::getInstance()->getWidth(), 1024u);
    loadFolders({u"Config", u"Fonts", u"Common", u"Game/Interface", u"Game/Effects", u"Game/Items"});
    prefs = std::make_unique<cPrefs>(false);
    progress = std::make_unique<cUserData>();
    goals = std::make_unique<cGMLevelTaskManager>();
    // Day 3, done in 5:40 of its expert 7:00; day 4 opens with a story scene.
    progress->setLevel(3);
    cGMLevelTask& goal = *goals->getCurrentTask();
    goal.timeLeft = goal.time - 340.0f;

    Math::seedRandom(7);
    root = std::make_unique<Hud::LevelRoot>(&timer);
    auto* win = new cGMWinPanel(root.get());
    win->appear(false);
    timer.tickGame = timer.tickMenu = 0.05f;
    for (int i = 0; i < 30; ++i)
        cComponent::processHierarchy([](cComponent* c) { c->process(); });
    ASSERT_TRUE(win->isReady());
    ASSERT_TRUE(win->getExpertPicture()->isVisible());
    ASSERT_TRUE(win->getCameraPicture()->isVisible());

    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = drawFrame(w, h);
    ASSERT_EQ(rgba.size(), size_t(w) * h * 4);
    // The parchment of the window at its middle, the dimmed farm at a corner.
    const uint32_t parchment = rgbAt(rgba, w, 300, 450);
    EXPECT_GT((parchment >> 16) & 0xFF, 0xC0u) << std::hex << parchment;
    const uint32_t corner = rgbAt(rgba, w, 5, 5);
    EXPECT_LT((corner >> 16) & 0xFF, 0x80u) << std::hex << corner;
    Fixtures::compareWithReference("gl_win_panel", rgba, w, h);
}
