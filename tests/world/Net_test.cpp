// The placement net and the soil net: the staggered grid, cells under
// points, footprints, the occupancy counter, marks, the placeable area and
// the soil highlight.

#include "ui/Panel.h"
#include "ui/Picture.h"
#include "world/Net.h"
#include "world/SoilNet.h"
#include "world/WorldStage.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
class NetTest : public World::WorldStage
{
protected:
    void SetUp() override
    {
        WorldStage::SetUp();
        addNetFiles();
        ini = addIniText(u"Config/Game/Terrain/terrain.ini", World::netSections());
        panel = std::make_unique<UI::cPanel>(nullptr);
        panel->show();
    }
    void TearDown() override
    {
        panel.reset();
        WorldStage::TearDown();
    }

    // A net over a terrain of that size, with the NET section given.
    std::unique_ptr<cGMNet> netWith(const std::string& section, Vector2 terrain)
    {
        iUIni* custom = addIniText(u"custom.ini", "[NET]\n" + section);
        auto net = std::make_unique<cGMNet>(terrain, panel.get(), custom);
        resources->release(u"custom.ini");
        return net;
    }

    std::set<std::pair<int, int>> takenCells(const cGMNet& net)
    {
        std::set<std::pair<int, int>> taken;
        net.getGrid().forEachCell([&](cGMCell& cell) {
            if (!cell.isFree())
                taken.emplace(cell.getColumn(), cell.getRow());
        });
        return taken;
    }

    std::vector<Vector2> shownMarks(const cGMNet& net, const WString& texture)
    {
        std::vector<Vector2> shown;
        for (UI::cPicture* mark : net.getMarks())
            if (mark->isVisible() && mark->getTextureName(0) == texture)
                shown.push_back(mark->getPosition());
        return shown;
    }

    iUIni* ini = nullptr;
    std::unique_ptr<UI::cPanel> panel;
    const Vector2 terrain{2048, 1536};
};
} // namespace

TEST_F(NetTest, GridSizeFollowsTheTerrainAndTheCellSize)
{
    const struct
    {
        std::string section;
        Vector2 terrain;
        int columns, rows;
    } cases[] = {
        {"cell_size=\"64,32\"\n", {2048, 1536}, 64, 96},
        // An odd row count loses its last row.
        {"cell_size=\"64,32\"\n", {2048, 1552}, 64, 96},
        {"cell_size=\"64,32\"\nsubtract_column=\"2\"\nsubtract_row=\"3\"\n", {2048, 1536}, 62, 92},
        {"cell_size=\"64,32\"\nsubtract_column=\"100\"\n", {2048, 1536}, 0, 96},
        {"cell_size=\"0,32\"\n", {2048, 1536}, 0, 0},
        {"", {2048, 1536}, 0, 0},
    };
    for (const auto& c : cases)
    {
        auto net = netWith(c.section, c.terrain);
        EXPECT_EQ(net->getColumns(), c.columns) << c.section;
        EXPECT_EQ(net->getRows(), c.rows) << c.section;
        EXPECT_EQ(net->getCellCount(), c.columns * c.rows) << c.section;
    }
}

TEST_F(NetTest, CellsAreStaggeredByRow)
{
    cGMNet net(terrain, panel.get(), ini);
    const Vector2 off(32, 16);
    ASSERT_NE(net.getCell(3, 5), nullptr);
    EXPECT_EQ(net.getCellPos(3, 5), off + Vector2(96, 80));
    EXPECT_EQ(net.getCell(2, 5), nullptr);
    EXPECT_NE(net.getCell(0, 0), nullptr);
    EXPECT_EQ(net.getCell(63, 0), nullptr);
    EXPECT_NE(net.getCell(63, 1), nullptr);
    EXPECT_EQ(net.getCell(64, 1), nullptr);
    EXPECT_EQ(net.getCell(0, 96), nullptr);

    // The soil net's odd rows reach the column count itself (with an odd
    // count, one cell further than the even rows).
    cGMSoilNet soil(Vector2(2112, 1536), panel.get(), &net, ini);
    EXPECT_EQ(soil.getColumns(), 33);
    EXPECT_EQ(soil.getRows(), 48);
    EXPECT_NE(soil.getCell(33, 1), nullptr);
    EXPECT_EQ(soil.getCell(35, 1), nullptr);
    EXPECT_NE(soil.getCell(32, 0), nullptr);
    EXPECT_EQ(soil.getCell(34, 0), nullptr);
    EXPECT_EQ(soil.getCellPos(3, 1), Vector2(64 + 192, 16 + 32));
}

TEST_F(NetTest, TheCellUnderAPointIsTheLastDiamondHoldingIt)
{
    cGMNet net(terrain, panel.get(), ini);
    const Vector2 p = net.getCellPos(10, 20);
    const struct
    {
        Vector2 point;
        int column, row; // -1: none
    } cases[] = {
        {p, 10, 20},
        {p + Vector2(20, 5), 10, 20},
        {p + Vector2(-20, -5), 10, 20},
        {p + Vector2(0, 15), 10, 20},
        // Half-way to the neighbours on the diagonals.
        {p + Vector2(16.5f, 8.5f), 11, 21},
        {p + Vector2(-16.5f, -8.5f), 9, 19},
        // A corner shared by four diamonds goes to the cell above it.
        {p + Vector2(32, 0), 11, 19},
        {p + Vector2(-32, 0), 9, 19},
        // Left of or above the first cell's offset.
        {Vector2(31.9f, 400), -1, -1},
        {Vector2(400, 15.9f), -1, -1},
        {Vector2(1e9f, 1e9f), -1, -1},
    };
    for (const auto& c : cases)
    {
        const cGMCell* cell = net.getCell(c.point);
        if (c.column < 0)
        {
            EXPECT_EQ(cell, nullptr) << c.point.x << "," << c.point.y;
            continue;
        }
        ASSERT_NE(cell, nullptr) << c.point.x << "," << c.point.y;
        EXPECT_EQ(cell->getColumn(), c.column) << c.point.x << "," << c.point.y;
        EXPECT_EQ(cell->getRow(), c.row) << c.point.x << "," << c.point.y;
        EXPECT_TRUE(net.isCellAt(c.point, c.column, c.row));
    }
}

TEST_F(NetTest, FootprintsRunAlongTheDiagonals)
{
    cGMNet net(terrain, panel.get(), ini);
    const Vector2 at = net.getCellPos(10, 20);
    net.mark(at, Vector2(2, 2), 1);
    EXPECT_EQ(takenCells(net), (std::set<std::pair<int, int>>{{10, 20}, {11, 19}, {11, 21}, {12, 20}}));
    net.mark(at, Vector2(2, 2), 0);
    // Three wide, one deep; fractions count as a whole cell.
    net.mark(at, Vector2(3, 0.5f), 1);
    EXPECT_EQ(takenCells(net), (std::set<std::pair<int, int>>{{10, 20}, {11, 19}, {12, 18}}));
    net.mark(at, Vector2(3, 0.5f), 0);
    // Nothing for an empty amount or a point off the net.
    net.mark(at, Vector2(0, 2), 1);
    net.mark(Vector2(5, 5), Vector2(2, 2), 1);
    EXPECT_TRUE(takenCells(net).empty());
}

TEST_F(NetTest, OccupationsAreCounted)
{
    const struct
    {
        std::vector<int> marks;
        bool free;
        int count;
    } cases[] = {
        {{1}, false, 1},
        {{1, 1, 0}, false, 1},
        {{1, 1, 0, 0}, true, 1},
        {{0, 1}, true, 1},
        {{0, 1, 1}, false, 1},
        {{1, 2}, false, 1}, // another value takes the cell over
    };
    for (const auto& c : cases)
    {
        cGMNet net(terrain, panel.get(), ini);
        const Vector2 at = net.getCellPos(4, 4);
        for (int value : c.marks)
            net.mark(at, Vector2(1, 1), value);
        const cGMCell* cell = net.getCell(4, 4);
        EXPECT_EQ(cell->isFree(), c.free) << ::testing::PrintToString(c.marks);
        EXPECT_EQ(cell->getCount(), c.count) << ::testing::PrintToString(c.marks);
    }
}

TEST_F(NetTest, PlacementTestsShowGreenAndRedMarks)
{
    cGMNet net(terrain, panel.get(), ini);
    ASSERT_EQ(net.getMarks().size(), 8u);
    EXPECT_FLOAT_EQ(net.getMarks()[1]->getDeep(), 2900.01f);
    EXPECT_FLOAT_EQ(net.getMarks()[0]->getAlpha(), 0.5f);
    const Vector2 at = net.getCellPos(10, 20);
    const WString green = u"Game/Terrain/cell_green.png", red = u"Game/Terrain/cell_red.png";

    Vector2 first;
    EXPECT_TRUE(net.canPlace(at + Vector2(3, 2), Vector2(2, 2), &first));
    EXPECT_EQ(first, at);
    EXPECT_TRUE(shownMarks(net, green).empty()) << "marks are off";

    net.setMarksOn(true);
    EXPECT_TRUE(net.canPlace(at, Vector2(2, 2)));
    EXPECT_EQ(shownMarks(net, green).size(), 4u);

    net.mark(net.getCellPos(11, 21), Vector2(1, 1), 1);
    first = Vector2(-1, -1);
    EXPECT_FALSE(net.canPlace(at, Vector2(2, 2), &first));
    EXPECT_EQ(first, Vector2(-1, -1));
    EXPECT_EQ(shownMarks(net, green).size(), 3u);
    EXPECT_EQ(shownMarks(net, red), std::vector<Vector2>{net.getCellPos(11, 21)});

    // Part of the footprint off the net: refused, and no marks at all.
    EXPECT_FALSE(net.canPlace(net.getCellPos(62, 20), Vector2(3, 1)));
    EXPECT_TRUE(shownMarks(net, green).empty());
    EXPECT_TRUE(shownMarks(net, red).empty());
    // An empty footprint passes where a cell lies under the point.
    EXPECT_TRUE(net.canPlace(at, Vector2(0, 0)));
    EXPECT_FALSE(net.canPlace(Vector2(3, 3), Vector2(0, 0)));
    net.canPlace(at, Vector2(2, 2));
    net.hideMarks();
    EXPECT_TRUE(shownMarks(net, red).empty());
    EXPECT_TRUE(shownMarks(net, green).empty());
}

TEST_F(NetTest, CellsOutsideThePlaceableAreaAreTaken)
{
    cGMNet net(terrain, panel.get(), ini);
    Poly area;
    area.load(u"500,300; 1500,300; 1500,1100; 500,1100");
    net.blockOutside(area);
    const struct
    {
        Vector2 point;
        bool free;
    } cases[] = {
        {{1000, 700}, true},  // inside
        {{500, 700}, true},   // on the edge: its diamond crosses it
        {{100, 100}, false},  // far outside
        {{460, 700}, false},  // a cell left of the edge
        {{992, 1110}, true},  // below, but its diamond reaches in
        {{992, 1136}, false},
    };
    for (const auto& c : cases)
    {
        const cGMCell* cell = net.getCell(c.point);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->isFree(), c.free) << c.point.x << "," << c.point.y;
    }
    // Without an area nothing may be placed anywhere.
    cGMNet closed(terrain, panel.get(), ini);
    closed.blockOutside(Poly());
    EXPECT_FALSE(closed.getCell(Vector2(1000, 700))->isFree());
}

TEST_F(NetTest, TheSoilHighlightShowsWhereABedFits)
{
    cGMNet net(terrain, panel.get(), ini);
    cGMSoilNet soil(terrain, panel.get(), &net, ini);
    UI::cPicture* highlight = soil.getHighlight();
    EXPECT_FLOAT_EQ(highlight->getDeep(), 2900.0f);
    EXPECT_EQ(highlight->getTextureName(0), WString(u"Game/Terrain/soil_highlight.png"));
    EXPECT_FALSE(highlight->isVisible());

    const Vector2 bed = soil.getCellPos(3, 3);
    ASSERT_TRUE(soil.showCellAt(bed + Vector2(10, 5)));
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_EQ(highlight->getPosition(), bed);

    // The bed's footprint is the 2 x 2 block of placement cells under it.
    net.mark(net.getCellPos(7, 5), Vector2(1, 1), 1);
    EXPECT_TRUE(soil.showCellAt(bed));
    EXPECT_FALSE(highlight->isVisible());
    net.mark(net.getCellPos(7, 5), Vector2(1, 1), 0);

    // A taken soil cell, or none: false and hidden.
    soil.mark(bed, 1);
    EXPECT_FALSE(soil.showCellAt(bed));
    EXPECT_FALSE(highlight->isVisible());
    soil.mark(bed, 0);
    EXPECT_TRUE(soil.showCellAt(bed));
    EXPECT_FALSE(soil.showCellAt(Vector2(10, 10)));
    EXPECT_FALSE(highlight->isVisible());
}

TEST_F(NetTest, TheNetsReadTheTerrainFileByDefault)
{
    cGMNet net(terrain, panel.get());
    cGMSoilNet soil(terrain, panel.get(), &net);
    EXPECT_EQ(net.getColumns(), 64);
    EXPECT_EQ(soil.getColumns(), 32);
    EXPECT_EQ(soil.getBedCellsAmount(), Vector2(2, 2));
    EXPECT_EQ(soil.getBedFirstCellOffset(), Vector2(-32, 0));
    // Marks and highlight hang on the panel; they leave it with the nets.
    const size_t pinned = panel->getPinnedChildren().size();
    EXPECT_EQ(pinned, 9u);
}
