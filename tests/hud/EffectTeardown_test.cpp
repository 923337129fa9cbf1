// The end of a level with effects still on the shipped farm: the level's
// clean-up deletes every effect with a live set before the terrain they
// stand on goes, credits the skill points still on their way, and a terrain
// deleted with effects on it takes them along without a dangling entry.

#include "hud/FlyScore.h"
#include "hud/FxCombo.h"
#include "hud/FxMoution.h"
#include "hud/FxProduct.h"
#include "hud/DialogStage.h"
#include "hud/Message.h"
#include "hud/PlantLeaf.h"
#include "ui/Picture.h"
#include "support/RaisedMessage.h"
#include "world/Terrain.h"

#include <gtest/gtest.h>

#include <list>

namespace
{
class EffectTeardownTest : public Hud::DialogStage
{
protected:
    void SetUp() override
    {
        DialogStage::SetUp();
        loadFolder("config/Game/Terrain");
        loadFolder("config/Game/Objects");
        loadFolder("Game/Terrain");
        const std::string why = Fixtures::raisedMessage(
            [&] { terrain = new cGMTerrain(root.get(), u"Config/Game/Terrain/terrain.ini"); });
        ASSERT_EQ(why, "");
        terrain->show();
        terrain->enable();
        terrain->activate();
    }

    // A bit of everything that flies when a level ends.
    void startEverything()
    {
        new cFxProductEmitter(Vector2(900, 700), std::list<eItemType>(4, ITEM_TANGERINE), nullptr);
        new cFxCombo(Vector2(800, 650), 5, TASK_TYPE_PLANTING);
        new cGMFlyScore(u"40$", Vector2(700, 600), Color(1, 1, 0, 1));
        new cPlantLeaf(2.0f, Vector2(750, 640), 10.0f, u"Game/Effects/sparkle.png", u"leaf_fly", Vector2(0, -1));
        UI::cPicture worker(nullptr);
        worker.setTextureName(u"Game/Effects/point.png", 0);
        new cTerrainMoution(worker, Vector2(760, 660), 500.0f, 130.0f);
        new cGMMessage(root.get(), cGMMessage::COMPLETE);
        for (int i = 0; i < 25; ++i)
            play(0.05f, 0.05f);
    }

    cGMTerrain* terrain = nullptr;
};
} // namespace

TEST_F(EffectTeardownTest, TheLevelsCleanUpEmptiesEverySetBeforeTheTerrainGoes)
{
    startEverything();
    ASSERT_FALSE(cFxProduct::isNoneLive() && cFxProductFly::isNoneLive());
    ASSERT_FALSE(cGMFlyScore::isNoneLive());
    ASSERT_FALSE(cPlantLeaf::isNoneLive());
    ASSERT_FALSE(cGMMessage::isNoneLive());
    // Effects on the terrain are its children until the clean-up.
    EXPECT_FALSE(terrain->getPinnedChildren().empty());
    const size_t pinnedBefore = terrain->getPinnedChildren().size();

    LevelEffects::destroyAll();
    EXPECT_EQ(LevelEffects::countLive(), 0u);
    EXPECT_LT(terrain->getPinnedChildren().size(), pinnedBefore);
    for (UI::cControl* child : terrain->getPinnedChildren())
        EXPECT_EQ(dynamic_cast<iGMTerrainEffect*>(child), nullptr) << "no effect is left on the terrain";
    delete terrain;
    play(0.05f, 0.05f);
}

TEST_F(EffectTeardownTest, ATerrainDeletedWithEffectsOnItLeavesNoEntryBehind)
{
    startEverything();
    delete terrain;
    EXPECT_TRUE(cGMFlyScore::isNoneLive());
    EXPECT_TRUE(cPlantLeaf::isNoneLive());
    EXPECT_TRUE(cTerrainMoution::isNoneLive());
    EXPECT_TRUE(cFxProductEmitter::isNoneLive());
    // What flies on the screen stays until the clean-up.
    LevelEffects::destroyAll();
    EXPECT_EQ(LevelEffects::countLive(), 0u);
    play(0.05f, 0.05f);
}
