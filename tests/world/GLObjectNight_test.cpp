// A crate pile at night as the player sees it, on the GL device (SDL window,
// offscreen video driver) with the shipped data: its progress badge shown in
// full, its sell badge just popped up as the player enters sell mode, the
// farm darkened by the night overlay and lit around the cursor's light.
// Compared with tests/fixtures/render/gl_object_night.png (rewritten only
// with TK_UPDATE_REFERENCES=1; look at it before keeping it). Without a GL
// context the test is skipped, except under CI=true, where that fails.

#include "render/Graphics.h"
#include "support/GLStage.h"
#include "support/LevelRoot.h"
#include "support/MouseInput.h"
#include "support/ReferenceImage.h"
#include "support/StrictFieldHost.h"
#include "support/StrictObjectHost.h"
#include "world/Flashlight.h"
#include "world/ObjectFactory.h"
#include "world/Overlay.h"
#include "world/Progress.h"
#include "world/SellIcon.h"
#include "world/Terrain.h"
#include "world/TerrainObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Fixtures::LevelRoot;

class NightHost : public StrictObjectHost
{
public:
    int32_t getInteractionMode() const override { return mode; }
    int32_t mode = MODE_NORMAL;
};

// A second crate pile stands elsewhere on the farm, so this one may be sold
// (the last pile of a farm keeps no sell badge); the price of a sale counts
// the two piles.
class Field : public StrictFieldHost
{
public:
    uint32_t countObjects(int32_t type) const override { return type == OBJECT_TYPE_CRATES ? 2u : 0u; }
    iGMTerrainObject* getObject(int32_t type, int32_t number) const override
    {
        return type == OBJECT_TYPE_CRATES && number == 2 ? other : nullptr;
    }
    iGMTerrainObject* other = nullptr;
};

unsigned brightness(uint32_t rgb)
{
    return (rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
}

class GLObjectNightTest : public Fixtures::GLStage
{
protected:
    void TearDown() override
    {
        iGMObjectHost::install(nullptr);
        iGMFieldHost::install(nullptr);
        root.reset();
        GLStage::TearDown();
    }

    void frame()
    {
        cComponent::processHierarchy([](cComponent* c) { c->process(); });
    }

    Fixtures::ManualTimer timer;
    NightHost host;
    Field field;
    std::unique_ptr<LevelRoot> root;
};
} // namespace

TEST_F(GLObjectNightTest, ACratePileWithItsBadgesUnderTheNightMatchesTheReference)
{
    std::string why;
    if (!startEngine(why))
        GTEST_SKIP() << why;
    ASSERT_EQ(iGraphics::getInstance()->getWidth(), 1024u);
    loadFolders({u"Config", u"Fonts", u"Game"});
    iGMObjectHost::install(&host);
    iGMFieldHost::install(&field);

    root = std::make_unique<LevelRoot>(&timer);
    auto* terrain = new cGMTerrain(root.get(), u"Config/Game/Terrain/terrain.ini");
    terrain->show();
    terrain->activate();
    iGMTerrainObject* crates = cGMObjectCreator::create(terrain, 5);
    ASSERT_NE(crates, nullptr);
    field.other = crates;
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
    timer.tickGame = timer.tickMenu = 0.05f;
    for (int i = 0; i < 30 && badge->getVisibility() != cGMProgress::SHOWN; ++i) {
        badge->update(true);
        frame();
    }
    ASSERT_EQ(badge->getVisibility(), cGMProgress::SHOWN);
    // ...and the sell badge as sell mode begins, while the progress badge
    // still waits out its delay (the game clock stands).
    host.mode = iGMObjectHost::MODE_SELL;
    timer.tickGame = 0.0f;
    cGMSellIcon* sell = crates->getSellIcon();
    for (int i = 0; i < 20 && sell->getState() != cGMSellIcon::STATE_ICON; ++i) {
        badge->update(true);
        frame();
    }
    ASSERT_EQ(sell->getState(), cGMSellIcon::STATE_ICON);
    ASSERT_EQ(badge->getVisibility(), cGMProgress::SHOWN);
    ASSERT_TRUE(overlay->isNight());

    unsigned w = 0, h = 0;
    const std::vector<uint8_t> rgba = drawFrame(w, h);
    ASSERT_EQ(rgba.size(), size_t(w) * h * 4);

    // The night is blue and dark away from the light; the ground at the
    // light's middle is brighter than the same ground farther off.
    const unsigned lx = unsigned(pile.x + 90), ly = unsigned(pile.y - 20);
    const uint32_t far = rgbAt(rgba, w, 40, 700);
    EXPECT_GT(far & 0xFF, (far >> 16) & 0xFF) << std::hex << far;
    EXPECT_LT(brightness(far), 3u * 0x90u) << std::hex << far;
    EXPECT_GT(brightness(rgbAt(rgba, w, lx, ly)), brightness(rgbAt(rgba, w, lx + 200, ly)) + 60u);
    Fixtures::compareWithReference("gl_object_night", rgba, w, h);
}
