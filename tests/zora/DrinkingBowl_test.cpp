// The drinking bowl: its fill levels and water picture, drinking (the
// tutorial's levels, the empty-bowl events), the last bowl on the field,
// and its record against hostile values.

#include "zora/DrinkingBowl.h"

#include "shell/PictureHL.h"
#include "world/ObjectFactory.h"
#include "world/Progress.h"
#include "world/SellIcon.h"
#include "zora/FarmFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class DrinkingBowlTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        addTexture(u"Game/bowl.png", 128, 84);
        // Two frames of 104 x 54 side by side make up the 208 pixels, matching anim_frame_size and
        // anim_frame_count.
        addTexture(u"Game/water.png", 208, 54);
        addTexture(u"Game/front.png", 128, 84);
        bowlFile("offsets=\"0,8;0,6;0,4;0,2;0,0\"\n");
    }

    // A capacity of 10, three portions a bucket, five water offsets unless
    // the water section says otherwise.
    void bowlFile(const std::string& waterKeys, const std::string& baseKeys = "")
    {
        // The extra keys are spliced in just before the next section header, so baseKeys land in
        // PICTURE_BASE and waterKeys in PICTURE_BASE_WATER. Each needs its own closing newline, or
        // the header would end up on the same line.
        putIni(cGMDrinkingBowl::FILE, "[PICTURE_BASE]\npicture=\"Game/bowl.png\"\nposition=\"2,-8\"\n"
                                      "click_area=\"-60,-20;50,-20;50,30;-60,30\"\nportion_quantity=\"10\"\n"
                                      "portion_in_bucket=\"3\"\nprogress_offset=\"0,-60\"\n" +
                                          baseKeys +
                                          "[PICTURE_BASE_WATER]\npicture=\"Game/water.png\"\nposition=\"0,-14\"\n"
                                          "anim_frame_size=\"104,54\"\nanim_frame_count=\"2\"\nanim_length=\"1\"\n"
                                          "anim_looped=\"1\"\n" +
                                          waterKeys +
                                          "[BOWL_PICTURE_1]\npicture=\"Game/front.png\"\nposition=\"2,-8\"\n");
    }

    std::unique_ptr<cGMDrinkingBowl> make()
    {
        auto* bowl = dynamic_cast<cGMDrinkingBowl*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_DRINKING_BOWL));
        EXPECT_NE(bowl, nullptr);
        return std::unique_ptr<cGMDrinkingBowl>(bowl);
    }
};

TEST_F(DrinkingBowlTest, TheWaterPictureShowsTheNearestFillLevel)
{
    auto bowl = make();
    ASSERT_EQ(bowl->getWaterOffsets().size(), 5u);
    EXPECT_EQ(bowl->getCapacity(), 10);
    EXPECT_EQ(bowl->getDecorations().size(), 1u);
    // Taken before any water is set, because the expected positions below are this point plus an
    // offset.
    const Vector2 base = bowl->getWaterBasePosition();
    EXPECT_EQ(base, Vector2(0, -14));
    struct Case
    {
        int32_t water;
        int32_t frame;
        bool shown;
    };
    // frame = round(4 / 10 x water); full shows the last offset.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{3, 1, true}, Case{5, 2, true}, Case{7, 3, true},
                          Case{9, 4, true}, Case{10, 4, true}}) {
        SCOPED_TRACE(c.water);
        bowl->setWater(c.water);
        EXPECT_EQ(bowl->getWater(), c.water);
        EXPECT_EQ(bowl->getWaterFrame(), c.frame);
        EXPECT_EQ(bowl->getWaterPicture()->isVisible(), c.shown);
        if (c.shown) {
            // Water 1 puts the picture at (0,-14) + (0,8) = (0,-6); a full bowl has offset (0,0)
            // and leaves it at its base.
            EXPECT_EQ(bowl->getWaterPicture()->getPosition(), base + bowl->getWaterOffsets()[size_t(c.frame)]);
        }
        EXPECT_FLOAT_EQ(bowl->getProgress()->getValue(), float(c.water));
    }
}

TEST_F(DrinkingBowlTest, BucketsFillUpToTheCapacity)
{
    auto bowl = make();
    bowl->fill(2);
    EXPECT_EQ(bowl->getWater(), 6);
    // Five buckets of three would bring 6 to 21; the count stops at the capacity of 10.
    bowl->fill(5);
    EXPECT_EQ(bowl->getWater(), 10);
    EXPECT_EQ(bowl->getWaterFrame(), 4);
    bowl->setWater(-4);
    EXPECT_EQ(bowl->getWater(), 0);
    EXPECT_FALSE(bowl->hasWater());
}

TEST_F(DrinkingBowlTest, DrinkingLowersTheWaterAndTheLastPortionTellsTheTutorial)
{
    auto bowl = make();
    bowl->setWater(3);
    // A drink is all or nothing: asking for 4 with 3 left fails and takes none of them.
    EXPECT_FALSE(bowl->drink(4));
    EXPECT_EQ(bowl->getWater(), 3);
    EXPECT_TRUE(bowl->drink(2));
    EXPECT_EQ(bowl->getWater(), 1);
    EXPECT_TRUE(lesson.events.empty());
    EXPECT_TRUE(bowl->drink(1));
    EXPECT_EQ(bowl->getWater(), 0);
    EXPECT_FALSE(bowl->getWaterPicture()->isVisible());
    ASSERT_EQ(lesson.events.size(), 1u);
    EXPECT_EQ(lesson.events[0], (std::pair<int32_t, iGMTerrainObject*>(EVENT_C_NO_ANIMALS_WATER, bowl.get())));
    EXPECT_FALSE(bowl->drink(1));
}

TEST_F(DrinkingBowlTest, OnTheTutorialsLevelsTheWaterNeverGoesDown)
{
    auto bowl = make();
    bowl->setWater(2);
    lesson.tutorial = true;
    // Five drinks of 2 would need 10 portions while the bowl holds 2, so each one succeeds without
    // taking water.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(bowl->drink(2));
    EXPECT_EQ(bowl->getWater(), 2);
    EXPECT_TRUE(lesson.events.empty());
}

TEST_F(DrinkingBowlTest, EmptyingTellsTheTutorial)
{
    auto bowl = make();
    bowl->setWater(8);
    bowl->empty();
    EXPECT_EQ(bowl->getWater(), 0);
    EXPECT_FALSE(bowl->getWaterPicture()->isVisible());
    EXPECT_FLOAT_EQ(bowl->getProgress()->getValue(), 0.0f);
    ASSERT_EQ(lesson.events.size(), 1u);
    EXPECT_EQ(lesson.events[0].first, EVENT_C_NO_ANIMALS_WATER);
}

TEST_F(DrinkingBowlTest, TheLastBowlOnTheFieldCannotBeSold)
{
    auto first = make();
    lists.objects.push_back(first.get());
    // The no-sale mark is read only after a frame has run on the changed list.
    frame(0.02f);
    EXPECT_TRUE(first->getSellIcon()->isNoSale());
    auto second = make();
    lists.objects.push_back(second.get());
    frame(0.02f);
    EXPECT_FALSE(first->getSellIcon()->isNoSale());
    EXPECT_FALSE(second->getSellIcon()->isNoSale());
}

TEST_F(DrinkingBowlTest, StartPortionAndABowlWithoutOffsets)
{
    // Replaces the file from SetUp before the bowl is made: no offsets key, and 4 portions at the
    // start.
    bowlFile("", "start_portion=\"4\"\n");
    auto bowl = make();
    EXPECT_EQ(bowl->getWater(), 4);
    // No level positions: the water stays where it was loaded.
    EXPECT_TRUE(bowl->getWaterPicture()->isVisible());
    EXPECT_EQ(bowl->getWaterPicture()->getPosition(), Vector2(0, -14));
    bowl->fill(9);
    EXPECT_EQ(bowl->getWater(), 10);
    EXPECT_EQ(bowl->getWaterPicture()->getPosition(), Vector2(0, -14));
}

TEST_F(DrinkingBowlTest, TheRecordKeepsPositionAndWaterAndRefusesHostileValues)
{
    auto bowl = make();
    bowl->setPosition(Vector2(120, 80));
    bowl->setWater(7);
    sSerializationRecord record;
    bowl->save(record);
    // Eight bytes for the two coordinates and four for the water count.
    EXPECT_EQ(record.data.size(), 12u);

    auto loaded = make();
    record.data.position = 0;
    loaded->load(record);
    EXPECT_EQ(loaded->getPosition(), Vector2(120, 80));
    EXPECT_EQ(loaded->getWater(), 7);
    EXPECT_EQ(loaded->getWaterFrame(), 3);

    struct Case
    {
        int32_t stored;
        int32_t water;
    };
    for (const Case& c : {Case{-5, 0}, Case{1000, 10}, Case{INT32_MIN, 0}}) {
        SCOPED_TRACE(c.stored);
        sSerializationRecord hostile;
        // Written by hand in the order save uses: the position, then the water as 32 bits.
        hostile.data.writeValue(Vector2(10, 10));
        hostile.data.writeValue(c.stored);
        auto other = make();
        other->load(hostile);
        EXPECT_EQ(other->getWater(), c.water);
    }
    // A record cut short keeps what the bowl had.
    sSerializationRecord shortRecord;
    shortRecord.data.writeValue(Vector2(10, 10));
    // Two bytes where the count takes four, so the record has 10 bytes instead of 12 and the 5 set
    // below must survive.
    shortRecord.data.writeValue(int16_t(3));
    auto other = make();
    other->setWater(5);
    other->load(shortRecord);
    EXPECT_EQ(other->getWater(), 5);
}
} // namespace
