// What an object holds on the grids, and that it gives back exactly that:
// two objects never share cells and no obstacle outlives its object.

#include "ui/Panel.h"
#include "world/AstarPathfinder.h"
#include "world/Net.h"
#include "world/PathMaps.h"
#include "world/SoilNet.h"
#include "world/TerrainHold.h"
#include "world/WorldStage.h"

#include <gtest/gtest.h>

namespace
{
class TerrainHoldTest : public World::WorldStage
{
protected:
    void SetUp() override
    {
        WorldStage::SetUp();
        addNetFiles();
        iUIni* ini = addIniText(u"Config/Game/Terrain/terrain.ini", World::netSections());
        net = std::make_unique<cGMNet>(Vector2(1024, 768), nullptr, ini);
        soil = std::make_unique<cGMSoilNet>(Vector2(1024, 768), nullptr, net.get(), ini);
        finder = std::make_unique<cGMAstarPathfinder>(Vector2(1024, 768), Vector2(16, 16));
        finder->clear();
    }
    void TearDown() override
    {
        soil.reset();
        net.reset();
        finder.reset();
        WorldStage::TearDown();
    }

    int negativeCounts() const
    {
        int n = 0;
        for (uint32_t r = 0; r < finder->getRows(); ++r)
            for (uint32_t c = 0; c < finder->getColumns(); ++c)
                n += finder->getCell(r, c).obstacles < 0 ? 1 : 0;
        return n;
    }

    std::unique_ptr<cGMNet> net;
    std::unique_ptr<cGMSoilNet> soil;
    std::unique_ptr<cGMAstarPathfinder> finder;
    const Vector2 footprint{2, 2};
};
} // namespace

TEST_F(TerrainHoldTest, AnObjectRefusedItsPlaceGivesNothingBack)
{
    const Vector2 place = net->getCellPos(10, 10);
    cGMTerrainHold house, crate;
    ASSERT_TRUE(house.tryTakeCells(*net, place, footprint));
    EXPECT_EQ(house.getCells().size(), 4u);
    // The crate overlaps the house by one cell: refused, it holds nothing.
    EXPECT_FALSE(crate.tryTakeCells(*net, net->getCellPos(12, 10), footprint));
    EXPECT_TRUE(crate.holdsNothing());
    crate.releaseAll(net.get(), soil.get(), finder.get());
    EXPECT_FALSE(net->getCell(12, 10)->isFree());
    // So a third object still cannot move in on the house.
    cGMTerrainHold barrow;
    EXPECT_FALSE(barrow.tryTakeCells(*net, net->getCellPos(12, 10), Vector2(1, 1)));

    // The house leaves: its cells are free again, once.
    house.releaseCells(*net);
    house.releaseCells(*net);
    EXPECT_TRUE(net->fits(place, footprint));
    ASSERT_TRUE(barrow.tryTakeCells(*net, net->getCellPos(12, 10), Vector2(1, 1)));
    EXPECT_FALSE(net->getCell(12, 10)->isFree());
}

TEST_F(TerrainHoldTest, LayoutsPutBackAsTheyWereCountEveryHolder)
{
    const Vector2 place = net->getCellPos(10, 10);
    cGMTerrainHold first, second;
    first.takeCells(*net, place, footprint);
    second.takeCells(*net, place, footprint);
    first.releaseAll(net.get(), nullptr, nullptr);
    EXPECT_FALSE(net->getCell(10, 10)->isFree());
    second.releaseAll(net.get(), nullptr, nullptr);
    EXPECT_TRUE(net->fits(place, footprint));
    // Off the net nothing is taken and nothing is held.
    cGMTerrainHold outside;
    outside.takeCells(*net, Vector2(5, 5), footprint);
    EXPECT_FALSE(outside.holdsCells());
}

TEST_F(TerrainHoldTest, ObstaclesLeaveWithTheirObject)
{
    const Poly shed = PathMaps::rectPolygon(100, 100, 160, 150);
    cGMTerrainHold owner, stranger;
    owner.addObstacle(*finder, shed);
    EXPECT_FALSE(finder->isFree(Vector2(130, 125)));
    // An object that never added an obstacle removes none.
    stranger.removeObstacles(*finder);
    EXPECT_FALSE(finder->isFree(Vector2(130, 125)));
    // The owner gives back the polygon it added, whatever its outline is
    // by now; a second release gives nothing.
    owner.removeObstacles(*finder);
    owner.removeObstacles(*finder);
    EXPECT_TRUE(finder->isFree(Vector2(130, 125)));
    EXPECT_EQ(negativeCounts(), 0);
    // A polygon without points is not held.
    owner.addObstacle(*finder, Poly());
    EXPECT_FALSE(owner.holdsObstacle());
}

TEST_F(TerrainHoldTest, ASoilBedHoldsOneSoilCell)
{
    const Vector2 bed = soil->getCellPos(3, 3);
    cGMTerrainHold hold, other;
    ASSERT_TRUE(hold.takeSoilCell(*soil, bed));
    EXPECT_FALSE(soil->getCell(3, 3)->isFree());
    EXPECT_FALSE(other.takeSoilCell(*soil, Vector2(3, 3)));
    other.releaseSoilCell(*soil);
    EXPECT_FALSE(soil->getCell(3, 3)->isFree());
    // Taking another cell moves the hold there.
    ASSERT_TRUE(hold.takeSoilCell(*soil, soil->getCellPos(5, 3)));
    EXPECT_TRUE(soil->getCell(3, 3)->isFree());
    hold.releaseAll(nullptr, soil.get(), nullptr);
    hold.releaseAll(nullptr, soil.get(), nullptr);
    EXPECT_TRUE(soil->getCell(5, 3)->isFree());
    EXPECT_EQ(soil->getCell(5, 3)->getCount(), 1);
}
