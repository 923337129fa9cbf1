// Beds, plants and bags on a field kept by the real object manager: beds
// placed on the soil net join their corners, a bed taken away with its plant
// first lets the plant go, and an emptied bag leaves the manager's lists.

#include "core/Timer.h"
#include "support/LevelRoot.h"
#include "workers/AI.h"
#include "world/ObjectFactory.h"
#include "world/ObjectManager.h"
#include "world/SoilNet.h"
#include "zora/Bag.h"
#include "zora/FarmFixtures.h"
#include "zora/Plant.h"
#include "zora/Soil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
class FarmFieldTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        // The level's own answers: the object manager keeps the lists.
        iGMFarmHost::install(&fieldHost);
        iGMFieldHost::install(nullptr);
        makeTerrain();
        addCropFiles();
        addTexture(u"Game/bag.png", 20, 20);
        putIni(u"Config/Game/Objects/bag.ini",
               "[COMMON]\noffsets_count=\"1\"\nclick_area=\"-10,-10;10,-10;10,10;-10,10\"\n"
               "[BAG_TANGERINE]\nitem_type=\"tangerine_seed\"\nquantity=\"2\"\npicture=\"Game/bag.png\"\n"
               "[OFFSETS_1]\nposition_1=\"0,0\"\nposition_2=\"10,0\"\n");
        level = std::make_unique<Fixtures::LevelRoot>();
        manager = std::make_unique<cGMObjectManager>(level.get());
    }
    void TearDown() override
    {
        manager.reset();
        level.reset();
        FarmStage::TearDown();
    }

    cGMSoil* placeBed(const Vector2& at)
    {
        auto* bed = dynamic_cast<cGMSoil*>(cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_SOIL));
        bed->setPosition(at);
        manager->placeObject(bed, false);
        manager->addObject(bed);
        manager->updateSoilBorders();
        return bed;
    }

    bool onField(const iGMTerrainObject* object) const { return manager->contains(object); }

    Farm::ManagerFarmHost fieldHost;
    std::unique_ptr<Fixtures::LevelRoot> level;
    std::unique_ptr<cGMObjectManager> manager;
};
} // namespace

TEST_F(FarmFieldTest, BedsPlacedSideBySideJoinTheirCorners)
{
    cGMSoilNet* net = terrain->getSoilNet();
    const Vector2 at = net->getCell(Vector2(448, 400))->getPosition();
    cGMSoil* bed = placeBed(at);
    EXPECT_EQ(net->getCell(at)->getValue(), 1);
    EXPECT_EQ(bed->getCell(cGMSoil::CELL_UP)->getShown(), 2);
    cGMSoil* neighbour = placeBed(net->getCell(at + Vector2(64, -32))->getPosition());
    // Up cell: first; right cell: second (the neighbour across the upper-right edge).
    EXPECT_EQ(bed->getCell(cGMSoil::CELL_UP)->getShown(), 0);
    EXPECT_EQ(bed->getCell(cGMSoil::CELL_RIGHT)->getShown(), 1);
    EXPECT_EQ(neighbour->getCell(cGMSoil::CELL_LEFT)->getShown(), 1);
    EXPECT_EQ(neighbour->getCell(cGMSoil::CELL_DOWN)->getShown(), 0);
}

TEST_F(FarmFieldTest, ABedTakenAwayWithItsPlantFirstLetsThePlantGo)
{
    const cGMCell* cell = terrain->getSoilNet()->getCell(Vector2(448, 400));
    cGMSoil* bed = placeBed(cell->getPosition());
    cGMAI::rememberPlantCell({cell->getColumn(), cell->getRow()}, ITEM_GRASS);
    ASSERT_TRUE(bed->createPlant(ITEM_GRASS_SEED));
    // A helper that meant to plant the bed forgets it.
    EXPECT_TRUE(cGMAI::getPlantCells().empty());
    cGMPlant* plant = bed->getPlant();
    EXPECT_EQ(manager->getPlants(), std::vector<iGMTerrainObject*>{plant});
    EXPECT_EQ(manager->getGrassPlants(), std::vector<iGMTerrainObject*>{plant});
    EXPECT_EQ(manager->getSoilWithPlant(ITEM_GRASS, 1), bed);

    manager->removeObject(bed, true);
    EXPECT_TRUE(onField(bed));
    EXPECT_EQ(plant->getState(), cGMPlant::REMOVED);
    frame(0.1f);
    EXPECT_EQ(bed->getPlant(), nullptr);
    EXPECT_TRUE(manager->getPlants().empty());
    EXPECT_EQ(bed->getLastCropSeedKind(), 0);
    manager->removeObject(bed, true);
    EXPECT_FALSE(onField(bed));
    frame(0.1f);
}

TEST_F(FarmFieldTest, AnEmptiedBagLeavesTheFieldAndAReturnedPortionKeepsItThere)
{
    auto* bag = dynamic_cast<cGMBag*>(cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_BAG_TANGERINE));
    bag->setPosition(Vector2(300, 300));
    manager->placeObject(bag, false);
    manager->addObject(bag);
    const Vector2 at = bag->getPosition();
    bag->takeItem();
    bag->takeItem();
    EXPECT_TRUE(bag->isEmpty());
    frame(0.1f);
    // A worker brings an unused portion back before the bag has gone.
    bag->returnPortion();
    EXPECT_FALSE(bag->isEmpty());
    EXPECT_TRUE(bag->isVisible());
    EXPECT_EQ(bag->getPortions(), 1);
    for (int i = 0; i < 5; ++i)
        frame(0.1f);
    EXPECT_TRUE(onField(bag));
    bag->returnPortion();
    bag->returnPortion();
    EXPECT_EQ(bag->getPortions(), 2);

    bag->takeItem();
    bag->takeItem();
    for (int i = 0; i < 3; ++i)
        frame(0.1f);
    EXPECT_FALSE(onField(bag));
    // The helpers remember where the bag stood, once, to bring a new one.
    const auto& emptied = cGMAI::getEmptiedBags();
    ASSERT_EQ(emptied.size(), 1u);
    EXPECT_EQ(Vector2(emptied.begin()->first.x, emptied.begin()->first.y), at);
    EXPECT_EQ(emptied.begin()->second, int32_t(OBJECT_TYPE_BAG_TANGERINE));
    frame(0.1f);
}
