// Soil beds on the terrain's soil net: their corners joining neighbouring
// beds, the crops they carry and let go, dying and fading away, the helpers'
// memory of the place, and their record.

#include "zora/Soil.h"

#include "workers/AI.h"
#include "core/Math.h"
#include "shell/PictureHL.h"
#include "world/ObjectFactory.h"
#include "world/SellIcon.h"
#include "world/SoilNet.h"
#include "zora/FarmFixtures.h"
#include "zora/Plant.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
class SoilTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        makeTerrain();
        addCropFiles();
        net = terrain->getSoilNet();
    }

    // A bed on the soil cell under the point, its cell marked as a bed.
    cGMSoil* bedAt(const Vector2& point, bool mark = true)
    {
        auto* bed = dynamic_cast<cGMSoil*>(cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_SOIL));
        EXPECT_NE(bed, nullptr);
        cGMCell* cell = net->getCell(point);
        EXPECT_NE(cell, nullptr);
        bed->setPosition(cell->getPosition());
        if (mark)
            net->mark(cell->getPosition(), 1);
        return bed;
    }

    static std::vector<int32_t> corners(const cGMSoil& bed)
    {
        std::vector<int32_t> out;
        for (int32_t c : {cGMSoil::CELL_LEFT, cGMSoil::CELL_UP, cGMSoil::CELL_RIGHT, cGMSoil::CELL_DOWN})
            out.push_back(bed.getCell(c)->getShown());
        return out;
    }

    cGMSoilNet* net = nullptr;
};

// Shown pictures: first 0, second 1, corner 2, none 3.
const int32_t FIRST = 0, SECOND = 1, CORNER = 2, NONE = 3;
} // namespace

TEST_F(SoilTest, CornersJoinNeighbouringBedsAcrossTheirEdges)
{
    cGMSoil* bed = bedAt(Vector2(448, 400));
    bed->updateCorners();
    // Left, up, right, down.
    EXPECT_EQ(corners(*bed), (std::vector<int32_t>{CORNER, CORNER, CORNER, CORNER}));
    EXPECT_TRUE(bed->getCell(cGMSoil::CELL_LEFT)->getCorner()->isVisible());
    EXPECT_FALSE(bed->getCell(cGMSoil::CELL_LEFT)->getNone()->isVisible());

    // A neighbour across the upper-right edge.
    cGMSoil* upRight = bedAt(bed->getPosition() + Vector2(64, -32));
    ASSERT_NE(upRight->getPosition(), bed->getPosition());
    bed->updateCorners();
    upRight->updateCorners();
    EXPECT_EQ(corners(*bed), (std::vector<int32_t>{CORNER, FIRST, SECOND, CORNER}));
    EXPECT_EQ(corners(*upRight), (std::vector<int32_t>{SECOND, CORNER, CORNER, FIRST}));

    // Another across the upper-left edge: the up cell has beds on both sides.
    bedAt(bed->getPosition() + Vector2(-64, -32));
    bed->updateCorners();
    EXPECT_EQ(corners(*bed), (std::vector<int32_t>{FIRST, NONE, SECOND, CORNER}));

    // Carried for placing, a bed shows no corners.
    bed->setFlying(true);
    bed->updateCorners();
    EXPECT_EQ(corners(*bed), (std::vector<int32_t>{NONE, NONE, NONE, NONE}));
}

TEST_F(SoilTest, LifeCyclesAreDrawnFromTheRangeWithoutItsMaximum)
{
    const struct
    {
        const char* range;
        std::set<int32_t> drawn;
    } cases[] = {{"2,4", {2, 3}}, {"3,3", {3}}};
    for (const auto& c : cases) {
        cropIni("", "", std::string("life_cycles=\"") + c.range + "\"\n");
        std::set<int32_t> drawn;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            Math::srand(seed * 7919);
            std::unique_ptr<cGMSoil> bed(bedAt(Vector2(448, 400), false));
            drawn.insert(bed->getLifeCycles());
        }
        EXPECT_EQ(drawn, c.drawn) << c.range;
    }
}

TEST_F(SoilTest, ABedCarriesOnePlantAndLetsARemovedOneGoWithoutItsKind)
{
    cGMSoil* bed = bedAt(Vector2(448, 400));
    EXPECT_FALSE(bed->getSellIcon()->isNoSale());
    int32_t column = -1, row = -1;
    cGMSoil::soilCellAt(bed->getControlPos(), column, row);
    ASSERT_NE(column, -1);
    cGMAI::rememberPlantCell({column, row}, ITEM_TANGERINE);
    ASSERT_TRUE(bed->createPlant(ITEM_TANGERINE_SEED));
    cGMPlant* plant = bed->getPlant();
    EXPECT_EQ(plant->getParent(), bed);
    EXPECT_EQ(bed->getLinked(0), plant);
    EXPECT_EQ(lists.plants, std::vector<iGMTerrainObject*>{plant});
    // The helpers no longer need to replant under the control point.
    EXPECT_TRUE(cGMAI::getPlantCells().empty());
    // A bed with a plant is not for sale.
    EXPECT_TRUE(bed->getSellIcon()->isNoSale());

    frame(1.0f);
    const float stemLeft = plant->getStemGrowTimeLeft();
    EXPECT_FALSE(bed->createPlant(ITEM_GRASS_SEED));
    EXPECT_EQ(bed->getPlant(), plant);
    EXPECT_EQ(plant->getCropKind(), ITEM_TANGERINE);
    EXPECT_FLOAT_EQ(plant->getStemGrowTimeLeft(), stemLeft);

    // Hover passes to the plant.
    bed->setHover(true, false);
    EXPECT_TRUE(plant->isHover());

    plant->setState(cGMPlant::REMOVED);
    frame(0.1f);
    EXPECT_EQ(bed->getPlant(), nullptr);
    EXPECT_EQ(bed->getCropSeedKind(), 0);
    EXPECT_EQ(bed->getLastCropSeedKind(), 0);
    EXPECT_EQ(lists.broadcast.size(), 1u);
    EXPECT_EQ(lists.plantsRemoved.size(), 1u);
    EXPECT_EQ(bed->getLinkedCount(), 0);
    EXPECT_FALSE(bed->getSellIcon()->isNoSale());
    EXPECT_TRUE(bed->createPlant(ITEM_GRASS_SEED));
}

TEST_F(SoilTest, TheLastCropDyingKillsTheBedWhichFadesAwayAndIsRememberedForDigging)
{
    cropIni("life_cycles=\"1,1\"\nstem_die_time=\"0.5,0.5\"\n", "", "life_cycles=\"1,1\"\n");
    cGMSoil* bed = bedAt(Vector2(448, 400));
    cGMCell* cell = net->getCell(bed->getPosition());
    ASSERT_TRUE(bed->createPlant(ITEM_TANGERINE_SEED));
    cGMPlant* plant = bed->getPlant();
    ASSERT_TRUE(frameUntil(0.25f, 100, [&] { return plant->hasItem(); }));
    plant->takeItem();
    // The bed runs its plant first: the frame the plant dies in, the bed
    // lets it go (keeping its kind), turns dead and starts fading at 2 alpha
    // per second.
    ASSERT_TRUE(frameUntil(0.25f, 10, [&] { return bed->getPlant() == nullptr; }));
    EXPECT_EQ(lists.plantsRemoved, std::vector<iGMTerrainObject*>{plant});
    EXPECT_EQ(bed->getLastCropSeedKind(), ITEM_TANGERINE_SEED);
    EXPECT_EQ(bed->getLifeCycles(), 0);
    EXPECT_TRUE(bed->isDead());
    EXPECT_EQ(bed->getBasePicture()->getTextureName(0), u"Game/dead.png");
    EXPECT_TRUE(cell->isFree());
    EXPECT_EQ(lists.borderUpdates, 1);
    EXPECT_FALSE(bed->containsPoint(bed->getPosition()));
    EXPECT_FALSE(bed->testHover(bed->getPosition()));
    EXPECT_FLOAT_EQ(bed->getAlpha(), 0.5f);
    EXPECT_TRUE(lists.removed.empty());
    frame(0.25f);
    ASSERT_EQ(lists.removed, std::vector<iGMTerrainObject*>{bed});
    EXPECT_EQ(cGMAI::getSoilCells(), (std::set<sCellIndex>{{cell->getColumn(), cell->getRow()}}));
    frame(0.25f);
}

TEST_F(SoilTest, ABedRestoredWithoutLifeCyclesOrWithADamagedRecord)
{
    cGMSoil* bed = bedAt(Vector2(448, 400));
    sSerializationRecord record;
    bed->save(record);
    EXPECT_EQ(record.data.size(), 20u);

    // No life cycles and no plant: dead at once, gone after fading.
    sSerializationRecord dead;
    dead.data.writeValue(bed->getPosition());
    dead.data.writeValue(int32_t(0));
    dead.data.writeValue(int32_t(0));
    dead.data.writeValue(int32_t(ITEM_MELON_SEED));
    cGMSoil* copy = bedAt(Vector2(448, 400), false);
    copy->load(dead);
    EXPECT_TRUE(copy->isDead());
    EXPECT_EQ(copy->getLastCropSeedKind(), ITEM_MELON_SEED);
    ASSERT_TRUE(frameUntil(0.1f, 20, [&] { return !lists.removed.empty(); }));
    EXPECT_EQ(lists.removed[0], copy);

    // A record cut after the position keeps the bed as it was.
    sSerializationRecord cut;
    cut.data.writeValue(Vector2(500, 432));
    cut.data.writeValue(int32_t(ITEM_TANGERINE_SEED));
    cGMSoil* kept = bedAt(Vector2(448, 400), false);
    kept->load(cut);
    EXPECT_EQ(kept->getLifeCycles(), 3);
    EXPECT_EQ(kept->getPlant(), nullptr);
}

TEST_F(SoilTest, TheDiggingTaskAndThePointerUseTheBedsCell)
{
    cGMSoil* bed = bedAt(Vector2(448, 400));
    cGMCell* cell = net->getCell(bed->getPosition());
    cGMAI::rememberSoilCell({cell->getColumn(), cell->getRow()});
    bed->releaseCell();
    EXPECT_TRUE(cGMAI::getSoilCells().empty());
    // The order's pin stands where the cursor is on the bed, brought into
    // the bed's pointer area; the area's middle while the cursor is away.
    struct Case
    {
        Vector2 cursor;
        Vector2 pin;
    };
    for (const Case& c : {Case{{300, 0}, {0, 10}}, Case{{5, 12}, {5, 12}}, Case{{0, -24}, {0, 0}},
                          Case{{50, 0}, {20, 10}}, Case{{-10, 25}, {-6, 17}}}) {
        bed->testHover(bed->getPosition() + c.cursor);
        const Vector2 pointer = bed->getPointerPos();
        EXPECT_NEAR(pointer.x, c.pin.x, 0.01f) << c.cursor.x << "," << c.cursor.y;
        EXPECT_NEAR(pointer.y, c.pin.y, 0.01f) << c.cursor.x << "," << c.cursor.y;
    }
    EXPECT_TRUE(bed->containsPoint(bed->getPosition() + Vector2(30, 0)));
    EXPECT_FALSE(bed->containsPoint(bed->getPosition() + Vector2(60, 30)));
}
