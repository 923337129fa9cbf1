// Seed bags: portions handed out one at a time and shown by their pictures,
// the bag leaving the field once empty, its worth, its record, and a bag file
// that breaks the limits.

#include "zora/Bag.h"

#include "workers/AI.h"
#include "core/Math.h"
#include "shell/PictureHL.h"
#include "world/ObjectFactory.h"
#include "world/Progress.h"
#include "zora/FarmFixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Fixture for the bag tests. A test writes its configuration with bagFile, builds a bag from it
// with makeBag, then reads the state of the portions through shown. The order matters, because the
// limits, the slots and the price come from those files.
class BagTest : public Farm::FarmStage
{
protected:
    // The base stage is set up first, then the two pictures that bagFile names are registered, so
    // that the bags made later can find them.
    void SetUp() override
    {
        FarmStage::SetUp();
        addTexture(u"Game/bag.png", 20, 20);
        addTexture(u"Game/sack.png", 24, 30);
    }

    // The bag file with one tangerine bag of the quantity and the price.
    void bagFile(int quantity, int price, const std::string& common = "offsets_count=\"1\"\n",
                 const std::string& offsets = "[OFFSETS_1]\nposition_1=\"0,0\"\nposition_2=\"-20,5\"\n"
                                              "rotation_2=\"-30\"\nposition_3=\"20,3\"\nmirror_y_3=\"1\"\n"
                                              "position_4=\"0,-10\"\nmirror_x_4=\"1\"\n",
                 const std::string& item = "tangerine_seed")
    {
        // The text is joined as it stands: common continues the [COMMON] section and must end with
        // a line break, while offsets follows the bag's own section and so has to open with its
        // own [OFFSETS_n] header.
        addIniText(u"Config/Game/Objects/bag.ini",
                   "[COMMON]\nclick_area=\"-10,-10;10,-10;10,10;-10,10\"\n"
                   "packet_click_area=\"-6,-6;6,-6;6,6;-6,6\"\n" +
                       common +
                       "[BAG_TANGERINE]\nitem_type=\"" + item + "\"\nquantity=\"" + std::to_string(quantity) +
                       "\"\npicture=\"Game/bag.png\"\npicture_stand=\"Game/sack.png\"\n"
                       "picture_upg=\"Game/sack.png\"\nposition=\"0,-27\"\n" +
                       offsets);
        // The price lives in the shop's file under the same section name as the bag.
        addIniText(u"Config/Game/Shop/sh_products.ini",
                   "[BAG_TANGERINE]\ncost=\"" + std::to_string(price) + "\"\n");
    }

    // The caller owns the returned bag: either a unique_ptr takes it, or it stays raw when the
    // field is going to remove and delete it. A failed creation is only recorded by EXPECT_NE, so
    // null still reaches the caller.
    cGMBag* makeBag()
    {
        iGMTerrainObject* made = cGMObjectCreator::create(nullptr, OBJECT_TYPE_BAG_TANGERINE);
        auto* bag = dynamic_cast<cGMBag*>(made);
        EXPECT_NE(bag, nullptr) << logText();
        return bag;
    }

    // Gives one flag per portion in slot order, so a whole bag can be compared with a single list.
    static std::vector<bool> shown(const cGMBag& bag)
    {
        std::vector<bool> out;
        for (cPictureHL* portion : bag.getPortionPictures())
            out.push_back(portion->isVisible());
        return out;
    }
};
} // namespace

TEST_F(BagTest, PortionsVanishFromTheLastSlotAndTheEmptyBagLeavesTheFieldInItsThirdFrame)
{
    bagFile(4, 40);
    cGMBag* bag = makeBag();
    bag->setPosition(Vector2(300, 200));
    EXPECT_EQ(bag->getItemType(), ITEM_TANGERINE_SEED);
    EXPECT_EQ(bag->getKind(), OBJECT_KIND_BAG);
    // This has to be an ASSERT, since the lines below index up to portion 3.
    ASSERT_EQ(bag->getPortionPictures().size(), 4u);
    // The standing sack is portion 0, in front of the packets.
    cPictureHL* sack = bag->getPortionPictures()[0];
    EXPECT_EQ(sack->getTextureName(0), u"Game/sack.png");
    EXPECT_EQ(bag->getPortionPictures()[1]->getTextureName(0), u"Game/bag.png");
    EXPECT_GT(sack->getDeep(), bag->getPortionPictures()[3]->getDeep());
    // A portion lies at the bag's position plus its slot's offset: (0,-27) + (-20,5) = (-20,-22).
    // Slots are numbered from 1 in the file and from 0 here, so index 1 is position_2.
    EXPECT_EQ(bag->getPortionPictures()[1]->getPosition(), Vector2(-20, -22));
    EXPECT_FLOAT_EQ(bag->getPortionPictures()[1]->getAngle(), -30.0f);
    EXPECT_TRUE(bag->getPortionPictures()[3]->getTransformFlag(UI::cControl::TF_MIRROR_X));
    EXPECT_TRUE(bag->getPortionPictures()[2]->getTransformFlag(UI::cControl::TF_MIRROR_Y));
    EXPECT_FALSE(bag->getBagPicture()->isVisible());
    EXPECT_EQ(shown(*bag), (std::vector<bool>{true, true, true, true}));
    EXPECT_FLOAT_EQ(bag->getProgress()->getMaxValue(), 4.0f);

    const std::vector<std::vector<bool>> after = {
        {true, true, true, false}, {true, true, false, false}, {true, false, false, false}};
    // Each take hides the highest visible slot, so the sack in slot 0 is the last to go.
    for (const auto& expected : after) {
        ASSERT_TRUE(bag->hasItem());
        bag->takeItem();
        EXPECT_EQ(shown(*bag), expected);
    }
    // Progress counts the portions left: three of four are taken, so 1 remains.
    EXPECT_FLOAT_EQ(bag->getProgress()->getValue(), 1.0f);
    bag->takeItem();
    EXPECT_FALSE(bag->hasItem());
    EXPECT_TRUE(bag->isEmpty());
    EXPECT_FALSE(bag->isVisible());
    // This point is the bag picture's centre, (300,200) + (0,-27), where a bag with portions would
    // answer.
    EXPECT_FALSE(bag->testHover(Vector2(300, 173)));

    // Two frames pass without a removal; the third one announces it.
    frame(0.1f);
    frame(0.1f);
    EXPECT_TRUE(lists.removed.empty());
    frame(0.1f);
    ASSERT_EQ(lists.removed.size(), 1u);
    EXPECT_EQ(lists.removed[0], bag);
    // The emptied bag is noted with its field position as the key and its object type as the
    // value.
    const auto& bags = cGMAI::getEmptiedBags();
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(Vector2(bags.begin()->first.x, bags.begin()->first.y), Vector2(300, 200));
    EXPECT_EQ(bags.begin()->second, OBJECT_TYPE_BAG_TANGERINE);
    // The scavenger deletes the bag with the next frame.
    frame(0.1f);
}

// Worth is price times portions left over quantity: 40 * 3 / 4 = 30, and 10 * 1 / 3 = 3.33, which
// is given as 3.
TEST_F(BagTest, ABagIsWorthItsShareOfPortions)
{
    const struct
    {
        int price, quantity, taken, worth;
    } cases[] = {{40, 4, 1, 30}, {10, 3, 2, 3}, {10, 3, 0, 10}};
    for (const auto& c : cases) {
        bagFile(c.quantity, c.price);
        // Every round rewrites the same two files, so both are reloaded before the bag is made;
        // otherwise a round could run on the numbers of the one before.
        resources->reload(u"Config/Game/Objects/bag.ini");
        resources->reload(u"Config/Game/Shop/sh_products.ini");
        std::unique_ptr<cGMBag> bag(makeBag());
        for (int i = 0; i < c.taken; ++i)
            bag->takeItem();
        EXPECT_EQ(bag->getSellPrice(), c.worth) << c.price << " " << c.quantity << " " << c.taken;
        // Selling pays the worth; the shop still asks the full price.
        EXPECT_EQ(bag->getCost(false), static_cast<uint32_t>(c.worth));
        EXPECT_EQ(bag->getCost(true), static_cast<uint32_t>(c.price));
    }
}

TEST_F(BagTest, HoverFollowsTheSackAndTheVisiblePackets)
{
    bagFile(4, 40);
    std::unique_ptr<cGMBag> bag(makeBag());
    bag->setPosition(Vector2(300, 200));
    // The (hidden) bag picture sits 27 px above the position; packet 3 lies
    // 20 px to the right of it, and answers only over its own area.
    EXPECT_TRUE(bag->testHover(Vector2(300, 173)));
    EXPECT_TRUE(bag->isHover());
    // Packet 3 is centred at (320,176), from (300,200) + (0,-27) + (20,3). Its area reaches 6 px
    // each way, so x = 325 is inside.
    EXPECT_TRUE(bag->testHover(Vector2(325, 176)));
    // At 9 px from the packet's centre this would fit the 10 px click_area, but packets answer to
    // the smaller packet_click_area.
    EXPECT_FALSE(bag->testHover(Vector2(329, 176)));
    EXPECT_FALSE(bag->testHover(Vector2(360, 173)));
    // A miss also clears the hover state that the earlier hit had set.
    EXPECT_FALSE(bag->isHover());
    bag->takeItem();
    bag->takeItem();
    EXPECT_FALSE(bag->testHover(Vector2(328, 176)));
}

TEST_F(BagTest, ThePlacementSetIsDrawnAtRandomAmongTheConfiguredOnes)
{
    bagFile(2, 10, "offsets_count=\"2\"\n",
            "[OFFSETS_1]\nposition_1=\"0,0\"\nposition_2=\"-20,0\"\n[OFFSETS_2]\nposition_1=\"0,0\"\n"
            "position_2=\"20,0\"\n");
    std::set<int32_t> sets;
    std::set<float> packetX;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // Fixed seeds make the draws repeatable, and twenty of them are enough for both sets to
        // turn up.
        Math::srand(seed);
        std::unique_ptr<cGMBag> bag(makeBag());
        sets.insert(bag->getOffsetSet());
        packetX.insert(bag->getPortionPictures()[1]->getPosition().x);
    }
    EXPECT_EQ(sets, (std::set<int32_t>{1, 2}));
    // The x offset of the second portion differs between the sets, which proves that the drawn
    // number really selects the placement.
    EXPECT_EQ(packetX, (std::set<float>{-20.0f, 20.0f}));
}

TEST_F(BagTest, ARecordRestoresPortionsAndAHostileOneCannotOverfillTheBag)
{
    bagFile(4, 40);
    std::unique_ptr<cGMBag> bag(makeBag());
    bag->setPosition(Vector2(120, 80));
    bag->takeItem();
    sSerializationRecord record;
    bag->save(record);
    // The record holds the position (8 bytes), the portions left (4) and a flag (1).
    EXPECT_EQ(record.data.size(), 13u);

    std::unique_ptr<cGMBag> copy(makeBag());
    // Reading begins at the buffer's position, so it is put back to the start before the copy
    // loads.
    record.data.position = 0;
    copy->load(record);
    EXPECT_EQ(copy->getPosition(), Vector2(120, 80));
    EXPECT_EQ(copy->getPortionsLeft(), 3u);
    EXPECT_EQ(shown(*copy), (std::vector<bool>{true, true, true, false}));

    // 1000 portions in a bag of 4, and a record cut short.
    sSerializationRecord hostile;
    hostile.data.writeValue(Vector2(5, 5));
    hostile.data.writeValue(uint32_t(1000));
    std::unique_ptr<cGMBag> big(makeBag());
    big->load(hostile);
    // The count is capped at the bag's quantity, and the absent flag does not turn the bag into an
    // empty one.
    EXPECT_EQ(big->getPortionsLeft(), 4u);
    EXPECT_FALSE(big->isEmpty());

    // An empty bag restored leaves through its countdown.
    sSerializationRecord empty;
    empty.data.writeValue(Vector2(5, 5));
    empty.data.writeValue(uint32_t(0));
    empty.data.writeValue(true);
    // The pointer stays raw because the field deletes the bag after its removal; a unique_ptr
    // would delete it a second time.
    cGMBag* gone = makeBag();
    gone->load(empty);
    EXPECT_FALSE(gone->hasItem());
    for (int i = 0; i < 3; ++i)
        frame(0.1f);
    ASSERT_EQ(lists.removed.size(), 1u);
    EXPECT_EQ(lists.removed[0], gone);
    frame(0.1f);
}

TEST_F(BagTest, ABagFileBreakingTheLimitsIsLoggedByKeyAndStillGivesAWholeBag)
{
    // No placement set, two slots for five portions, an item that does not exist.
    bagFile(5, 10, "offsets_count=\"0\"\n", "[OFFSETS_1]\nposition_1=\"0,0\"\nposition_2=\"-20,0\"\n", "gold");
    std::unique_ptr<cGMBag> bag(makeBag());
    // The log is read after makeBag, as creating the bag is what brings up the complaints.
    const std::string log = logText();
    EXPECT_NE(log.find("bag.ini [COMMON] offsets_count"), std::string::npos) << log;
    // With two slots for five portions, position_3 is the first key found missing.
    EXPECT_NE(log.find("[OFFSETS_1] position_3"), std::string::npos) << log;
    EXPECT_NE(log.find("[BAG_TANGERINE] item_type"), std::string::npos) << log;
    EXPECT_EQ(bag->getItemType(), ITEM_NONE);
    ASSERT_EQ(bag->getPortionPictures().size(), 5u);
    // A portion without a slot gets no offset and lies at the bag's own position, (0,-27).
    EXPECT_EQ(bag->getPortionPictures()[4]->getPosition(), Vector2(0, -27));
    // Portions without slots still count, so it takes all five to empty the bag.
    for (int i = 0; i < 5; ++i)
        bag->takeItem();
    EXPECT_TRUE(bag->isEmpty());
}
