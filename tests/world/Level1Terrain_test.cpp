// The ground of the first farm as the game ships it (the build's Data
// folder): its pictures, its walkable and placeable areas against the
// drawing, and that the view built from it scrolls, drags and zooms.

#include "core/Convert.h"
#include "core/Poly.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "ui/Picture.h"
#include "world/Net.h"
#include "world/PathFinder.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "world/WorldStage.h"
#include "support/ShippedData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const WString TERRAIN_INI = u"Config/Game/Terrain/terrain.ini";

// Each test gets a fresh terrain, built without a parent panel from the shipped files rather than
// from made-up ini text. Coordinates in the tests are therefore points on the real ground, and a
// change to the drawing or its areas can fail them.
class Level1TerrainTest : public World::WorldStage
{
protected:
    void SetUp() override
    {
        WorldStage::SetUp();
        // A failed check here ends SetUp and the test body is skipped, but TearDown still runs, so
        // it has to cope with a terrain that was never made. The folders must be loaded before the
        // terrain is constructed from its ini.
        ASSERT_TRUE(Fixtures::shippedDataBuilt("Game/Terrain"));
        ASSERT_EQ(Fixtures::loadShippedFolders(files, *resources, {"config/Game", "Game/Terrain"}), "");
        mouse->moveFrame(400, 300);
        terrain = std::make_unique<cGMTerrain>(nullptr, TERRAIN_INI);
    }
    // The terrain goes before the stage whose files and resources it was built from.
    void TearDown() override
    {
        terrain.reset();
        WorldStage::TearDown();
    }

    // Runs one frame of the view by hand: the mouse first, then scrolling, then the clamp, so a
    // test sees only offsets that were already forced into bounds. A dt of 0 gives a frame in
    // which no time passes.
    void play(float dt = 0.1f)
    {
        time->tickMenu = dt;
        mouse->frame();
        terrain->updateScroll();
        terrain->clampView();
    }

    std::unique_ptr<cGMTerrain> terrain;
};
} // namespace

TEST_F(Level1TerrainTest, TilesCoverTheGroundExactly)
{
    const cGMTerrain& t = *terrain;
    // The product is taken per axis and must match exactly, so the tiles leave no gap and do not
    // overhang.
    EXPECT_EQ(Vector2(float(t.getTileCountX()), float(t.getTileCountY())) * t.getTileSize(), t.getTerrainSize());
    ASSERT_EQ(t.getTiles().size(), size_t(t.getTileCountX() * t.getTileCountY()));
    for (UI::cPicture* tile : t.getTiles())
    {
        iTexture* texture = tile->getTexture(0);
        ASSERT_NE(texture, nullptr) << toUTF8(tile->getTextureName(0));
        EXPECT_EQ(Vector2(texture->getSize()), t.getTileSize()) << toUTF8(tile->getTextureName(0));
    }
    for (const char16_t* texture : {u"Game/Terrain/cell_green.png", u"Game/Terrain/cell_red.png"})
        EXPECT_EQ(resources->getTexture(texture)->getSize(), Point2(64, 32));
    EXPECT_EQ(resources->getTexture(u"Game/Terrain/soil_highlight.png")->getSize(), Point2(128, 64));
    EXPECT_EQ(terrain->getNet()->getMarks().size(), 36u);
}

TEST_F(Level1TerrainTest, WorkersWalkTheMeadowButNotThePondOrTheBorder)
{
    iGMPathFinder& finder = *terrain->getPathFinder();
    const Vector2 yard(1028, 730);
    const struct
    {
        const char* where;
        Vector2 point;
        bool free;
    } places[] = {
        {"the yard", yard, true},
        {"by the west path", {400, 760}, true},
        {"below the pond", {1730, 520}, true},
        {"the pond", {1730, 300}, false},
        {"the trees at the top", {700, 100}, false},
        {"the bushes at the left", {120, 700}, false},
        {"the trees at the bottom", {1500, 1480}, false},
    };
    for (const auto& p : places)
    {
        EXPECT_EQ(finder.isFree(p.point), p.free) << p.where;
        // A free point must also be reachable. For the yard itself this asks for a path from a
        // point to itself, which must not be null either.
        if (p.free)
        {
            EXPECT_NE(finder.findPath(yard, p.point), nullptr) << p.where;
        }
    }
    // Corner to corner, and round the pond from its left to its right.
    for (const auto& [from, to] : {std::pair{Vector2(240, 250), Vector2(1830, 1360)},
                                    std::pair{Vector2(1420, 260), Vector2(1840, 500)}})
    {
        auto path = finder.findPath(from, to);
        ASSERT_NE(path, nullptr) << from.x << "," << from.y;
        // Only the points of the path are tested, not the stretches between them.
        for (unsigned i = 0; i < path->getPointCount(); ++i)
            EXPECT_TRUE(finder.isFree((*path)[i]));
    }
}

TEST_F(Level1TerrainTest, ObjectsStandInTheYardButNotInThePond)
{
    cGMNet& net = *terrain->getNet();
    // A large building fits in the yard and on the meadow around it.
    EXPECT_TRUE(net.fits(Vector2(900, 730), Vector2(4, 4)));
    EXPECT_TRUE(net.fits(Vector2(400, 1100), Vector2(4, 4)));
    EXPECT_FALSE(net.fits(Vector2(1650, 300), Vector2(1, 1)));
    EXPECT_FALSE(net.fits(Vector2(150, 700), Vector2(1, 1)));
    // The placeable area is about half of the ground.
    int free = 0, cells = 0;
    net.getGrid().forEachCell([&](cGMCell& cell) {
        free += cell.isFree() ? 1 : 0;
        ++cells;
    });
    // Strictly between two and three fifths: of 1000 cells, 401 to 599 may be free.
    EXPECT_GT(free, cells * 2 / 5);
    EXPECT_LT(free, cells * 3 / 5);

    cGMSoilNet& soil = *terrain->getSoilNet();
    EXPECT_TRUE(soil.showCellAt(Vector2(800, 1000)));
    EXPECT_TRUE(soil.getHighlight()->isVisible());
    // The result is left unchecked because showCellAt can return true with the highlight hidden,
    // when the soil cell is free but a placement cell under it is taken. Only the visibility tells
    // whether a bed fits.
    soil.showCellAt(Vector2(1730, 300));
    EXPECT_FALSE(soil.getHighlight()->isVisible());
}

// The steps build on each other: each starts from the view the one before it left.
TEST_F(Level1TerrainTest, TheViewStartsOnTheYardAndScrollsDragsAndZooms)
{
    cGMTerrain& t = *terrain;
    const Vector2 start = t.getViewOffset();
    EXPECT_EQ(start, Vector2(-400, -200));
    play(0.0f);
    EXPECT_EQ(t.getViewOffset(), start) << "the start view lies within the bounds";

    // The drag goes from (400, 300) to (300, 250), and the view must follow by the same (-100,
    // -50), from (-400, -200) to (-500, -250).
    mouse->pressFrame(400, 300);
    mouse->moveTo(300, 250);
    play();
    EXPECT_EQ(t.getViewOffset(), start + Vector2(-100, -50));
    mouse->release(300, 250);
    play();

    key(SDL_SCANCODE_RIGHT, true);
    play(0.5f);
    key(SDL_SCANCODE_RIGHT, false);
    // The drag left x at start.x - 100, so the key has to push the view beyond that.
    EXPECT_LT(t.getViewOffset().x, start.x - 100);

    const Vector2 centre = t.getScreenCenter();
    t.nextZoom();
    t.nextZoom();
    play(0.0f);
    // At the new scale the ground must still fill the viewport on both axes, or its border would
    // show.
    const Vector2 shown = t.getTerrainSize() * t.getScale();
    EXPECT_GE(shown.x, t.getViewportRect().getWidth());
    EXPECT_GE(shown.y, t.getViewportRect().getHeight());
    EXPECT_GE(t.getViewOffset().x, t.getMinimumOffset().x);
    EXPECT_LE(t.getViewOffset().x, 0.0f);
    // The centre is kept only roughly, hence the wide tolerance: the clamp may shift the view
    // after a zoom.
    EXPECT_NEAR((t.getScreenCenter() - centre).length(), 0.0f, 400.0f);
}
