// The bonus star's life and blinking, the hamster pile's places and the
// storage's record and items board.

#include "hud/FxHamster.h"
#include "shell/ByteStream.h"
#include "workers/CharacterHands.h"
#include "workers/ItemsTablet.h"
#include "world/ObjectFactory.h"
#include "zora/FarmFixtures.h"
#include "zora/HamsterPile.h"
#include "zora/Star.h"
#include "zora/Storage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Lets stars live through simulated seconds, and checks the hamster pile and the storage on the
// same stage. The stars are raw pointers that frame() drives as soon as they are made. A star that
// ends shows up in the list of removed objects, and the tests still read it after that, so
// cScavenger::flush() has to come last. The pile and storage tests add their own ini texts before
// they build their objects.
class StarTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        addTexture(u"Game/star.png", 16, 16);
        // The warning starts at 20 - 5 = 15 seconds of life, and the blinking speeds up from 2 to
        // 8 alpha a second until the end.
        addIniText(u"Config/Game/Objects/star.ini",
                   "[COMMON]\nclick_area=\"-20,-20;20,-20;20,20;-20,20\"\nlifetime=\"20\"\nwarning_time=\"5\"\n"
                   "start_alpha_speed=\"2\"\nend_alpha_speed=\"8\"\ncombo_points=\"3\"\n"
                   "[PIC_BASE]\npicture=\"Game/star.png\"\n");
    }
    cGMStar* makeStar()
    {
        auto* star = dynamic_cast<cGMStar*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STAR));
        EXPECT_NE(star, nullptr);
        return star;
    }
};
} // namespace

TEST_F(StarTest, AStarBlinksFasterThroughItsWarningAndLeavesAtTheEndOfItsLife)
{
    cGMStar* star = makeStar();
    EXPECT_EQ(star->getComboPoints(), 3);
    frame(14.9f);
    EXPECT_FLOAT_EQ(star->getBlinkAlpha(), 1.0f) << "steady before the warning";
    // The first blink step at the start of the warning: about 2 alpha a second.
    frame(0.2f);
    const float early = 1.0f - star->getBlinkAlpha();
    // After this step 4.9 of the 5 warning seconds are left, so the speed is 8 - 6 x 0.98 = 2.12
    // and the alpha falls by about 0.2 x 2.12 = 0.42.
    EXPECT_NEAR(early, 0.2f * (8.0f + (2.0f - 8.0f) * 4.9f / 5.0f), 0.02f);
    frame(4.8f);
    ASSERT_FALSE(star->isGone());
    // Near the end a step of the same length moves the alpha much further.
    const float before = star->getBlinkAlpha();
    frame(0.05f);
    // With 0.05 seconds left the speed is about 7.94, so the step moves the alpha by about 0.4,
    // over the 0.35 asked for. The alpha may be rising or falling here, hence the absolute value.
    EXPECT_GT(std::abs(star->getBlinkAlpha() - before), 0.05f * 7.0f);
    frame(0.1f);
    EXPECT_TRUE(star->isGone());
    ASSERT_EQ(lists.removed.size(), 1u);
    EXPECT_EQ(lists.removed[0], star);
    cScavenger::flush();
}

TEST_F(StarTest, ACollectedStarSendsItsPointsFlyingOnceAndLeaves)
{
    cGMStar* star = makeStar();
    star->collect();
    // The second call finds the star already gone: no more points and no second removal.
    star->collect();
    EXPECT_EQ(effects.comboPoints, std::vector<int32_t>{3});
    EXPECT_TRUE(star->isGone());
    EXPECT_EQ(lists.removed, std::vector<iGMTerrainObject*>{star});
    cScavenger::flush();
}

TEST_F(StarTest, ASavedStarKeepsItsTimeLeftAndCannotBeHoveredWhileMovingOrSelling)
{
    cGMStar* star = makeStar();
    frame(17.0f);
    sSerializationRecord record;
    star->save(record);
    cScavenger::discard(star);
    cScavenger::flush();

    cGMStar* loaded = makeStar();
    loaded->load(record);
    // 20 - 17 = 3: the record carries the time left, not a fresh life.
    EXPECT_FLOAT_EQ(loaded->getLifetime(), 3.0f);
    host.mode = iGMObjectHost::MODE_MOVE;
    // The point is the star's own anchor, so only the host's mode can refuse the hover.
    EXPECT_FALSE(loaded->testHover(loaded->getAnchor()));
    host.mode = iGMObjectHost::MODE_SELL;
    EXPECT_FALSE(loaded->testHover(loaded->getAnchor()));
    host.mode = iGMObjectHost::MODE_NORMAL;
    EXPECT_TRUE(loaded->testHover(loaded->getAnchor()));
    frame(2.9f);
    EXPECT_FALSE(loaded->isGone());
    EXPECT_LT(loaded->getBlinkAlpha(), 1.0f) << "loaded inside its warning: blinking";
    frame(0.2f);
    EXPECT_TRUE(loaded->isGone());
    cScavenger::flush();
}

TEST_F(StarTest, TheHamsterPileHandsOutItsPlacesThenItsPositionAndIgnoresStrangePoints)
{
    // The empty offset_3 ends the list, so offset_4 is not used although it holds a good value.
    addIniText(cFxHamster::CONFIG, "[PILE]\nposition=\"100,50\"\noffset_1=\"0,0\"\noffset_2=\"-10,4\"\noffset_3=\"\"\n"
                                   "offset_4=\"30,30\"\n");
    cGMHamsterPile pile(resources->getUIni(cFxHamster::CONFIG));
    ASSERT_EQ(pile.getFreeOffsets().size(), 2u) << "the family ends at the first empty value";
    const Vector2 a = pile.takeSlot();
    const Vector2 b = pile.takeSlot();
    EXPECT_NE(a, b);
    // Position plus offset: (100 + 0, 50 + 0) and (100 - 10, 50 + 4). Which of the two comes first
    // is left open.
    for (const Vector2& p : {a, b})
        EXPECT_TRUE(p == Vector2(100.0f, 50.0f) || p == Vector2(90.0f, 54.0f));
    EXPECT_EQ(pile.takeSlot(), Vector2(100.0f, 50.0f)) << "full: the pile's own position";
    // No place was handed out at this point, so nothing is freed. The count of 2 also shows that
    // the fallback position above was not counted as a place.
    pile.releaseSlot(Vector2(500.0f, 500.0f));
    EXPECT_EQ(pile.getUsedCount(), 2u);
    EXPECT_TRUE(pile.getFreeOffsets().empty());
    pile.releaseSlot(b);
    EXPECT_EQ(pile.getUsedCount(), 1u);
    EXPECT_EQ(pile.takeSlot(), b);
    EXPECT_FALSE(pile.hasProducts());
    // With no products the call just has to return, so there is no value to check.
    pile.popProduct();
}

TEST_F(StarTest, AStorageLoadedFromASaveHoldsWhatItHeld)
{
    addIniText(u"Config/Game/Objects/storage.ini", "[COMMON]\nitem_offset=\"0,-28\"\n[PIC_BASE]\npicture=\"Game/star.png\"\n");
    addIniText(cGMCharacterHands::CONFIG, "[CAPACITY]\ncapacity_crate=\"4\"\n");
    std::unique_ptr<cGMStorage> storage(
        dynamic_cast<cGMStorage*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STORAGE)));
    ASSERT_NE(storage, nullptr);
    cGMCharacterHands& hands = storage->getStorageHands();
    // The crate becomes the container and does not count as an item, so three calls leave two
    // items.
    hands.addItem(ITEM_CRATE);
    hands.addItem(ITEM_MELON);
    hands.addItem(ITEM_BANANA);
    ASSERT_EQ(hands.getItems().size(), 2u);
    storage->setPosition(Vector2(40.0f, 70.0f));
    sSerializationRecord record;
    storage->save(record);

    std::unique_ptr<cGMStorage> loaded(
        dynamic_cast<cGMStorage*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STORAGE)));
    loaded->load(record);
    EXPECT_EQ(loaded->getPosition(), Vector2(40.0f, 70.0f));
    EXPECT_EQ(loaded->getStorageHands().getItems(), hands.getItems());
    EXPECT_EQ(loaded->getStorageHands().getContainer(), cGMCharacterHands::CONTAINER_CRATE);
}

// The storage's board stands at the storage's own offset, also once it
// shows what the storage holds.
TEST_F(StarTest, AStoragesBoardStandsAtItsOffset)
{
    addIniText(u"Config/Game/Objects/storage.ini",
               "[COMMON]\ntablet_offset=\"0,-96\"\n[PIC_BASE]\npicture=\"Game/star.png\"\n");
    addIniText(cGMCharacterHands::CONFIG, "[CAPACITY]\ncapacity_crate=\"4\"\n");
    std::unique_ptr<cGMStorage> storage(
        dynamic_cast<cGMStorage*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STORAGE)));
    ASSERT_NE(storage, nullptr);
    storage->getStorageHands().addItem(ITEM_CRATE);
    storage->getStorageHands().addItem(ITEM_MELON);
    cGMItemsTablet* tablet = storage->getTablet();
    ASSERT_TRUE(tablet->isVisible());
    // Run by hand, as no frame passes here, to see that updating the board does not move it. The
    // storage itself is never placed, so the expected point is the ini offset alone.
    tablet->process();
    EXPECT_EQ(tablet->getPosition(), Vector2(0.0f, -96.0f));
}
