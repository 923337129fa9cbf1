// The shipped buildings: the hen house, the shearing house, the night
// stall, the bell, the drinking bowl and the fixtures load from the data set
// the build made without a complaint, and what they load fits together (the
// nest has a frame for every portion, every tray product has a slot, the
// stall's fill has frames, the bell has places). Runs on the built data.

#include "shell/PictureHL.h"
#include "world/ObjectFactory.h"
#include "zora/Bell.h"
#include "zora/CutHouse.h"
#include "zora/DrinkingBowl.h"
#include "zora/Fixtures.h"
#include "zora/HenHouse.h"
#include "zora/ShippedFarmStage.h"
#include "zora/Stall.h"
#include "zora/TrayItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class BarnDataTest : public Farm::ShippedFarmStage
{
protected:
    void SetUp() override
    {
        ShippedFarmStage::SetUp();
        loadFiles({u"Config/Game/Objects/hen_house.ini", u"Config/Game/Objects/cut_house.ini",
                   u"Config/Game/Objects/stall.ini", u"Config/Game/Objects/stall_flashlight.ini",
                   u"Config/Game/Objects/bell.ini", u"Config/Game/Objects/drinking_bowl.ini",
                   u"Config/Game/Objects/buckets.ini", u"Config/Game/Objects/coops.ini",
                   u"Config/Game/Objects/crates.ini", u"Config/Game/Objects/tools.ini", u"Config/Game/Objects/well.ini",
                   u"Config/Game/Objects/wood.ini", u"Config/Game/Shop/sh_products.ini", u"Config/Curves/lights.crv"});
        // The pictures they name (the items' icons lie on the trays).
        loadFolders({"Game/Objects", "Game/Items"});
        resources->load(u"Game/Terrain/flashlight.png", 0);
    }

    template <class T>
    std::unique_ptr<T> make(int32_t type)
    {
        auto* object = dynamic_cast<T*>(cGMObjectCreator::create(nullptr, type));
        EXPECT_NE(object, nullptr) << type;
        return std::unique_ptr<T>(object);
    }
    static unsigned long frames(UI::cPicture* picture) { return picture->getAnimSequenceLength(0); }
};

TEST_F(BarnDataTest, TheBuildingsLoadWholeAndFitTogether)
{
    auto house = make<cGMHenHouse>(OBJECT_TYPE_HEN_HOUSE);
    EXPECT_GE(house->getFreePlaces().size(), 2u);
    EXPECT_GE(frames(house->getNestPicture()), static_cast<unsigned long>(house->getEggPortion() + 1));
    EXPECT_EQ(house->getEggTray()->getItemType(), ITEM_EGG);
    const auto* tray = dynamic_cast<const cGMTrayItem*>(house->getEggTray());
    ASSERT_NE(tray, nullptr) << "the hen house lays onto an item tray";
    EXPECT_GT(tray->getCapacity(), 0u);
    EXPECT_GE(tray->getItemPictures().size(), tray->getCapacity());
    EXPECT_FALSE(house->getBowl()->getWaterOffsets().empty());
    EXPECT_EQ(house->getBowl()->getCost(false), 0u);
    EXPECT_GT(house->getCost(true), 0u);

    auto cut = make<cGMCutHouse>(OBJECT_TYPE_CUT_HOUSE);
    EXPECT_GT(cut->getCuttingTime(), 0.0f);
    EXPECT_GE(cut->getQueueSize(), 1u);
    EXPECT_EQ(cut->getWoolTray()->getItemType(), ITEM_WOOL);
    EXPECT_EQ(cut->getFeatherTray()->getItemType(), ITEM_FEATHERS);
    EXPECT_TRUE(cut->getWoolTray()->canPut(1));
    EXPECT_TRUE(cut->getFeatherTray()->canPut(1));

    auto stall = make<cGMStall>(OBJECT_TYPE_STALL);
    EXPECT_EQ(frames(stall->getFillPicture()), 8u);
    EXPECT_NE(stall->getLight(), nullptr);
    EXPECT_NE(stall->getPlaceOffset(0), stall->getPlaceOffset(1));

    auto bell = make<cGMBell>(OBJECT_TYPE_BELL);
    EXPECT_GE(bell->getFreePlaces().size(), 3u);
    EXPECT_TRUE(bell->isResting());

    auto bowl = make<cGMDrinkingBowl>(OBJECT_TYPE_DRINKING_BOWL);
    EXPECT_GT(bowl->getCapacity(), 1);
    EXPECT_EQ(bowl->getWaterOffsets().size(), 4u);
    EXPECT_EQ(bowl->getWater(), 0);

    for (int32_t type : {OBJECT_TYPE_BUCKETS, OBJECT_TYPE_COOPS, OBJECT_TYPE_CRATES, OBJECT_TYPE_TOOLS,
                         OBJECT_TYPE_WELL, OBJECT_TYPE_WOOD}) {
        SCOPED_TRACE(type);
        auto fixture = make<cGMFixture>(type);
        EXPECT_GE(fixture->getClickArea().getPointCount(), 3u);
        EXPECT_GE(fixture->getCollisionArea().getPointCount(), 3u);
        EXPECT_FALSE(fixture->getBodyPicture()->getTextureName(0).empty());
    }
    EXPECT_EQ(warnings(), 0u) << logText();
}
} // namespace
