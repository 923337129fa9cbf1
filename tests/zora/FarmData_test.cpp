// The shipped farm data: every crop file keeps the limits a plant relies on
// and its crop grows, asks for water, ripens and dies on a bed from the
// shipped soil file; every bag gives its portions without complaint; the
// storehouse rests its bell. Runs on the data set the build made.

#include "core/Convert.h"
#include "shell/ItemKinds.h"
#include "shell/PanelHL.h"
#include "shell/PictureHL.h"
#include "world/ObjectFactory.h"
#include "core/StringUtils.h"
#include "zora/Bag.h"
#include "zora/Plant.h"
#include "zora/ShippedFarmStage.h"
#include "zora/Soil.h"
#include "zora/Storehouse.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class FarmDataTest : public Farm::ShippedFarmStage
{
protected:
    void SetUp() override
    {
        ShippedFarmStage::SetUp();
        loadFiles({u"Config/Game/Objects/soil.ini", u"Config/Game/Objects/bag.ini", u"Config/Game/Objects/storehouse.ini",
                   u"Config/Game/Objects/Plants/common.ini", u"Config/Game/Shop/sh_products.ini",
                   u"Config/Curves/plants.crv"});
        for (int32_t crop : ItemKinds::kindsWhere<ItemKinds::isCrop>())
            resources->load(cGMPlant::getCropFile(crop), 0);
        // The pictures of the objects (their badges are not loaded here).
        loadFolders({"Game/Objects"});
    }
};
} // namespace

TEST_F(FarmDataTest, EveryCropGrowsRipensAndDiesOnAShippedBed)
{
    for (int32_t crop : ItemKinds::kindsWhere<ItemKinds::isCrop>()) {
        const int32_t seed = cGMPlant::getSeedType(crop);
        SCOPED_TRACE(toUTF8(cGMPlant::getCropName(crop)));
        logs.log.lines.clear();
        WString problem;
        EXPECT_TRUE(cGMPlant::checkCrop(seed, problem)) << toUTF8(problem);
        std::unique_ptr<cGMSoil> bed(dynamic_cast<cGMSoil*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_SOIL)));
        ASSERT_NE(bed, nullptr);
        EXPECT_GE(bed->getLifeCycles(), 3);
        const int32_t bedCycles = bed->getLifeCycles();
        ASSERT_TRUE(bed->createPlant(seed));
        cGMPlant* plant = bed->getPlant();
        // Stems, flowers and fruits come from real curves: the stem starts
        // small and stands full-grown once the fruits grow.
        EXPECT_LT(plant->getStems()[0]->getScale().x, 0.5f);
        int harvests = 0;
        for (float t = 0.0f; t < 600.0f && bed->getPlant() != nullptr; t += 0.1f) {
            if (plant->getState() == cGMPlant::NEED_WATER)
                plant->water();
            if (plant->getState() == cGMPlant::GROW_FRUITS) {
                EXPECT_FLOAT_EQ(plant->getStems()[0]->getScale().x, 1.0f);
            }
            if (plant->getState() == cGMPlant::RIPE) {
                ++harvests;
                if (plant->isGrass()) {
                    EXPECT_TRUE(plant->eat(plant->getFruitsLeft()));
                } else {
                    plant->takeItem();
                }
            }
            frame(0.1f);
        }
        EXPECT_EQ(bed->getPlant(), nullptr);
        EXPECT_GE(harvests, 2);
        EXPECT_EQ(bed->getLifeCycles(), bedCycles - 1);
        EXPECT_EQ(logText().find("reset timings"), std::string::npos);
        EXPECT_FALSE(errorsLogged()) << logText();
    }
}

TEST_F(FarmDataTest, EveryBagGivesItsPortionsAndTheStorehouseRestsItsBell)
{
    // Every bag by its name, wherever a new one's id stands.
    for (int32_t type = 0; type < OBJECT_TYPE_NONE; ++type) {
        if (!cGMObjectCreator::isValidType(type) ||
            !Utils::stringStartsWith(cGMObjectCreator::typeName(type), u"BAG_"))
            continue;
        std::unique_ptr<cGMBag> bag(dynamic_cast<cGMBag*>(cGMObjectCreator::create(nullptr, type)));
        ASSERT_NE(bag, nullptr);
        EXPECT_NE(bag->getItemType(), ITEM_NONE) << type;
        EXPECT_GE(bag->getCapacity(), 4u);
        EXPECT_GT(bag->getSellPrice(), 0) << type;
        while (bag->hasItem())
            bag->takeItem();
        EXPECT_TRUE(bag->isEmpty());
    }
    std::unique_ptr<cGMStorehouse> store(
        dynamic_cast<cGMStorehouse*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_STOREHOUSE)));
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->isBellResting());
    EXPECT_GE(store->getClickArea().getPointCount(), 3u);
    EXPECT_FALSE(errorsLogged()) << logText();
}
