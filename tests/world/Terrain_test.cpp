// The terrain view: tiles, the view offset and its bounds, zoom steps,
// scrolling by keys, screen edges, dragging and automatic scrolls, the
// screen size following the graphics device, bounds of the nets and the
// path finder, random destinations and the obstacle debug drawing.

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Math.h"
#include "render/SpriteBatch.h"
#include "support/StrictLessonHost.h"
#include "support/StrictObjectHost.h"
#include "support/StrictProgramHost.h"
#include "support/StrictTerrainHost.h"
#include "ui/Picture.h"
#include "world/AstarPathfinder.h"
#include "world/Net.h"
#include "world/SoilNet.h"
#include "world/Terrain.h"
#include "world/WorldStage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
// Builds a complete terrain.ini. Entries in common overwrite or add to the [COMMON] defaults; the
// sections after it are fixed here, so a test that needs another zoom step count has to edit the
// returned text.
std::string terrainIni(const std::map<std::string, std::string>& common = {})
{
    // The sizes belong together: 4 x 4 tiles of 400 x 300 cover exactly 1600 x 1200. The
    // rectangles hold margins, not corners: rect_input "0,0,0,100" leaves 0,0 to 800,500 on an 800
    // x 600 screen.
    std::map<std::string, std::string> keys = {
        {"speed_scroll_force", "1000,1000"}, {"speed_scroll_keyboard", "600,600"},
        {"speed_scroll_mouse", "400,400"},   {"rect_scroll", "10,10,10,10"},
        {"rect_viewport", "0,0,0,0"},        {"rect_input", "0,0,0,100"},
        {"pos_start_view", "100,50"},        {"drag_start_radius", "8"},
        {"tile_size", "400,300"},            {"tile_count_x", "4"},
        {"tile_count_y", "4"},               {"terrain_size", "1600,1200"},
    };
    for (const auto& [key, value] : common)
        keys[key] = value;
    std::string text = "[COMMON]\n";
    for (const auto& [key, value] : keys)
        text += key + "=\"" + value + "\"\n";
    // Two areas of different size are set up: the nets get 300..1300 by 300..900, while [PASS]
    // runs from 100,100 to 1500,1100. A point such as (150, 600) lies in the larger one and
    // outside the smaller one, which the bounds test relies on.
    return text + World::netSections("bounds=\"300,300; 1300,300; 1300,900; 300,900\"\n") + R"(
[TILES]
tile="Game/Terrain/t_#X#_#Y#.png"
[ZOOM]
num_steps="3"
[PASS]
bounds="100,100; 1500,100; 1500,1100; 100,1100"
)";
}

// The level's answers, as a test sets them, and what the terrain told it.
class RecordingHost : public StrictTerrainHost
{
public:
    bool isDragAllowed() override { return dragAllowed; }
    void updateCursor() override { ++cursorUpdates; }
    // Keeps one entry per call, so a test can check how often the terrain reported a zoom step as
    // well as the flag it passed.
    void showZoomOut(bool lastStep) override { zoomOut.push_back(lastStep); }
    bool isCursorOnHint() override { return onHint; }

    // overHud is not read by this class: the fixture's object host returns it from its own
    // callback. It sits here so that assigning a fresh RecordingHost resets it together with the
    // other answers.
    bool overHud = false, dragAllowed = true, onHint = false;
    int cursorUpdates = 0;
    std::vector<bool> zoomOut;
};

// Owns the terrain and the hosts it asks. The callbacks read plain fields at the moment of the
// call, so a test changes an answer between two frames just by setting lessonRuns, appActive or a
// field of host.
class TerrainTest : public World::WorldStage
{
protected:
    void SetUp() override
    {
        // The obstacle outlines are debug lines, drawn only with this switch.
        settings.set(u"Debug", u"enable_debug_features", u"1");
        settings.set(u"Debug", u"show_sys_primitives", u"1");
        WorldStage::SetUp();
        // A running lesson holds the view still.
        lesson.on.isViewLocked = [this] { return lessonRuns; };
        // The installed pointer refers to a member of this fixture, so TearDown has to take it out
        // again before the fixture is destroyed. The same holds for the program and object hosts
        // below.
        iGMLessonHost::install(&lesson);
        // The program's window has the focus unless a test takes it away.
        program.on.isAppActive = [this] { return appActive; };
        iGMProgramHost::install(&program);
        // The interface lies under the cursor when a test says so.
        field.on.isCursorOverHud = [this] { return host.overHud; };
        iGMObjectHost::install(&field);
        // Texture names count from 1, column first and then row, as the tile pattern in the ini
        // text does. A test that raises tile_count_x or tile_count_y must add the further textures
        // itself.
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y)
                addTexture(u"Game/Terrain/t_" + Utils::toWString(x) + u"_" + Utils::toWString(y) + u".png", 400, 300);
        addNetFiles();
        // The cursor starts in the middle of the screen, away from the 10 pixel edge margins, so
        // no test scrolls by accident.
        mouse->moveFrame(400, 300);
    }
    void TearDown() override
    {
        // The terrain goes first, while the hosts it may still ask are installed. The base class
        // clears its own services last.
        terrain.reset();
        iGMObjectHost::install(nullptr);
        iGMProgramHost::install(nullptr);
        iGMLessonHost::install(nullptr);
        WorldStage::TearDown();
    }

    // Builds a terrain with the given settings and replaces the previous one. A reference returned
    // by an earlier call dangles afterwards.
    cGMTerrain& make(const std::map<std::string, std::string>& common = {})
    {
        // The old terrain must be gone before the new one is constructed. A plain assignment would
        // construct first and run into the exception for a second instance.
        terrain.reset();
        // Both the file and the loaded resource of the same name are dropped, so that a second
        // make() in one test gets its own settings and not those of the first.
        files.remove(u"Config/Game/Terrain/terrain.ini");
        resources->release(u"Config/Game/Terrain/terrain.ini");
        addIniText(u"Config/Game/Terrain/terrain.ini", terrainIni(common));
        terrain = std::make_unique<cGMTerrain>(nullptr, u"Config/Game/Terrain/terrain.ini");
        terrain->setHost(&host);
        return *terrain;
    }

    // One frame of play: input, then the terrain's scrolling for dt seconds
    // of menu time and the bounds check.
    void play(float dt = 0.1f)
    {
        // The time and the mouse state are set before updateScroll reads them, and clampView comes
        // last so that it corrects whatever the scroll did. With dt = 0 the keys and edges add no
        // distance and just the bounds check can move the view.
        time->tickMenu = dt;
        mouse->frame();
        terrain->updateScroll();
        terrain->clampView();
    }

    // The debug lines of one frame in which the terrain is processed.
    std::vector<sSpriteVertex> debugLineVertices()
    {
        // Draws recorded earlier are discarded, so the result holds this frame alone.
        device().clearRecords();
        graphics->beginFrame();
        graphics->begin2D();
        terrain->process();
        graphics->end2D();
        graphics->endFrame();
        std::vector<sSpriteVertex> out;
        // Other draw types, such as the tiles, are skipped. The vertex data is raw bytes, so the
        // loop runs while the byte position of vertex k is still inside the buffer.
        for (const sRecordedDraw& draw : device().draws())
            if (draw.call.type == PT_LINELIST)
                for (size_t k = 0; k * sizeof(sSpriteVertex) < draw.vertices.size(); ++k)
                    out.push_back(vertexAt(draw, k));
        return out;
    }

    RecordingHost host;
    StrictLessonHost lesson;
    bool lessonRuns = false;
    StrictProgramHost program;
    bool appActive = true;
    StrictObjectHost field;
    std::unique_ptr<cGMTerrain> terrain;
};
} // namespace

// ---------------------------------------------------------------- building

TEST_F(TerrainTest, TilesFillTheTerrainRowAfterRow)
{
    cGMTerrain& t = make();
    ASSERT_EQ(t.getTiles().size(), 16u);
    // The index is row * 4 + column, both from 0. Index 5 is row 1, column 1, hence texture t_2_2
    // at (400, 300).
    const struct
    {
        size_t index;
        const char16_t* texture;
        Vector2 position;
    } cases[] = {
        {0, u"Game/Terrain/t_1_1.png", {0, 0}},
        {3, u"Game/Terrain/t_4_1.png", {1200, 0}},
        {5, u"Game/Terrain/t_2_2.png", {400, 300}},
        {15, u"Game/Terrain/t_4_4.png", {1200, 900}},
    };
    for (const auto& c : cases)
    {
        UI::cPicture* tile = t.getTiles()[c.index];
        EXPECT_EQ(tile->getTextureName(0), WString(c.texture));
        EXPECT_EQ(tile->getPosition(), c.position);
        EXPECT_FLOAT_EQ(tile->getDeep(), 100.0f);
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(tile->getTextureMapModeU(), TMM_CLAMP);
    }
    // The view starts with the configured terrain point at the top-left
    // corner: the first tile's corner lies off the screen by that much.
    EXPECT_EQ(t.getPosition(), Vector2(-100, -50));
    bool found = false;
    drawFrame();
    // The recorded tile vertices lie half a pixel up and to the left of the position, so the
    // corner at (-100, -50) appears as (-100.5, -50.5).
    for (const sSpriteVertex& v : frameVertices())
        found = found || (v.x + 0.5f == -100.0f && v.y + 0.5f == -50.0f);
    EXPECT_TRUE(found);
}

TEST_F(TerrainTest, ItIsTheOneTerrain)
{
    cGMTerrain& t = make();
    EXPECT_EQ(cGMTerrain::getInstance(), &t);
    try
    {
        cGMTerrain second(nullptr, u"Config/Game/Terrain/terrain.ini");
        ADD_FAILURE() << "a second terrain was built";
    }
    catch (const Debug::Exception& e)
    {
        EXPECT_EQ(e.getMessage(), WString(u"Object already exists."));
    }
    // The failed construction must neither replace nor clear the registered instance; it is
    // cleared when the first terrain is destroyed.
    EXPECT_EQ(cGMTerrain::getInstance(), &t);
    terrain.reset();
    EXPECT_EQ(cGMTerrain::getInstance(), nullptr);
}

TEST_F(TerrainTest, ATerrainSmallerThanTheScreenIsReported)
{
    const auto warnings = [this] {
        int n = 0;
        for (const auto& [level, text] : logs.log.lines)
            n += level == LOG_WARNING && text == "Terrain size incorrect for snapshot mode";
        return n;
    };
    make();
    EXPECT_EQ(warnings(), 0);
    // 599 is one less than the screen height of 600, while the width still suffices. One side that
    // is too short is enough for the warning.
    make({{"terrain_size", "1600,599"}});
    // The log is not emptied between the two terrains, so this is the total and also shows that
    // the first one added nothing.
    EXPECT_EQ(warnings(), 1);
}

TEST_F(TerrainTest, BoundsFreeTheWalkableAreaAndCloseTheRest)
{
    cGMTerrain& t = make();
    iGMPathFinder& finder = *t.getPathFinder();
    EXPECT_TRUE(finder.isFree(Vector2(800, 600)));
    EXPECT_TRUE(finder.isFree(Vector2(120, 120)));
    EXPECT_FALSE(finder.isFree(Vector2(50, 600)));
    EXPECT_NE(finder.findPath(Vector2(150, 150), Vector2(1450, 1050)), nullptr);
    const cGMNet& net = *t.getNet();
    EXPECT_TRUE(net.getCell(Vector2(800, 600))->isFree());
    // (150, 600) is inside the path finder's area, which starts at x = 100, but outside the net's,
    // which starts at x = 300. The two are therefore filled from different bounds.
    EXPECT_FALSE(net.getCell(Vector2(150, 600))->isFree());
    EXPECT_EQ(net.getColumns(), 50);
    EXPECT_EQ(t.getSoilNet()->getColumns(), 25);
}

// ---------------------------------------------------------------- zoom

TEST_F(TerrainTest, ZoomStepsKeepTheViewCentre)
{
    cGMTerrain& t = make();
    // The terrain fills the 800 x 600 viewport down to half its size.
    EXPECT_EQ(t.getZoomSteps(), (std::vector<float>{1.0f, 0.75f, 0.5f}));
    // The start offset is (-100, -50) at scale 1, so the centre is terrain point (500, 350). At
    // 0.75 keeping it there takes an x offset of 400 - 375 = 25, which is beyond the bounds; no
    // frame is played here, so nothing pulls it back.
    const Vector2 centre = t.screenToTerrain(Vector2(400, 300));
    t.nextZoom();
    EXPECT_EQ(t.getScale(), Vector2(0.75f, 0.75f));
    EXPECT_NEAR(t.screenToTerrain(Vector2(400, 300)).x, centre.x, 1.5f);
    EXPECT_NEAR(t.screenToTerrain(Vector2(400, 300)).y, centre.y, 1.5f);
    t.nextZoom();
    t.nextZoom();
    EXPECT_EQ(t.getZoomIndex(), 2u);
    EXPECT_EQ(t.getScale(), Vector2(0.5f, 0.5f));
    // Three calls gave two reports: the third found the last step already reached and changed
    // nothing. The flag is true for the step that arrives at the end.
    EXPECT_EQ(host.zoomOut, (std::vector<bool>{false, true}));
    // No scale below the one that fills the viewport.
    t.setScale(0.25f);
    EXPECT_EQ(t.getScale(), Vector2(0.5f, 0.5f));
    // A restored step is applied; one past the end is ignored.
    t.setZoomIndex(0);
    EXPECT_EQ(t.getScale(), Vector2(1.0f, 1.0f));
    t.setZoomIndex(3);
    EXPECT_EQ(t.getZoomIndex(), 0u);
}

TEST_F(TerrainTest, ZoomStepCountsBelowTwoCountAsTwo)
{
    files.remove(u"Config/Game/Terrain/terrain.ini");
    std::string text = terrainIni();
    // The step count is in [ZOOM], which make() cannot change, so the 13 characters of the entry
    // are replaced in the text. The terrain is then built directly and has no host, which is
    // enough for reading its steps.
    text.replace(text.find("num_steps=\"3\""), 13, "num_steps=\"1\"");
    addIniText(u"Config/Game/Terrain/terrain.ini", text);
    terrain = std::make_unique<cGMTerrain>(nullptr, u"Config/Game/Terrain/terrain.ini");
    EXPECT_EQ(terrain->getZoomSteps(), (std::vector<float>{1.0f, 0.5f}));
}

TEST_F(TerrainTest, AViewBeyondTheBoundsAfterAZoomIsPulledBackNextFrame)
{
    cGMTerrain& t = make({{"pos_start_view", "800,600"}});
    // This is the far corner at scale 1: 800 - 1600 = -800 and 600 - 1200 = -600 are the lowest
    // offsets allowed.
    EXPECT_EQ(t.getViewOffset(), Vector2(-800, -600));
    t.nextZoom();
    // The centre (1200, 900) stays: the offset leaves the smaller bounds.
    EXPECT_EQ(t.getViewOffset(), Vector2(-500, -375));
    EXPECT_EQ(t.getPosition(), Vector2(-500, -375));
    // No time passes, so the change comes from the bounds check. At 0.75 the terrain measures 1200
    // x 900, and the lowest offsets are 800 - 1200 = -400 and 600 - 900 = -300.
    play(0.0f);
    EXPECT_EQ(t.getViewOffset(), Vector2(-400, -300));
    EXPECT_EQ(t.getPosition(), Vector2(-400, -300));
}

TEST_F(TerrainTest, ScreenAndTerrainPointsMapBothWays)
{
    cGMTerrain& t = make();
    t.nextZoom();
    const Vector2 point(700, 500);
    const Vector2 screen = t.terrainToScreen(point);
    EXPECT_EQ(screen, t.getPosition() + point * 0.75f);
    EXPECT_NEAR(t.screenToTerrain(screen).x, point.x, 0.01f);
    EXPECT_NEAR(t.screenToTerrain(screen).y, point.y, 0.01f);
    EXPECT_EQ(t.getScreenCenter(), t.screenToTerrain(Vector2(400, 300)));
}

TEST_F(TerrainTest, TheScreenRectanglesAndZoomFollowTheDevice)
{
    cGMTerrain& t = make();
    t.nextZoom();
    EXPECT_EQ(t.getInputRect(), Rect(0, 0, 800, 500));
    settings.set(u"Graphics", u"width", u"1024");
    settings.set(u"Graphics", u"height", u"768");
    // The new size in the settings reaches the device through a reset, which is carried out in the
    // course of the next frame. The terrain must follow without a call from the test.
    graphics->setResetPending(true);
    graphics->beginFrame();
    graphics->endFrame();
    ASSERT_EQ(graphics->getWidth(), 1024u);
    EXPECT_EQ(t.getViewportRect(), Rect(0, 0, 1024, 768));
    // The bottom margin of 100 is kept and the rectangle is computed anew: 768 - 100 = 668.
    EXPECT_EQ(t.getInputRect(), Rect(0, 0, 1024, 668));
    // 1024 / 1600 = 0.64 fills the wider viewport; step 1 is applied again.
    EXPECT_NEAR(t.getZoomSteps()[2], 0.64f, 1e-6f);
    // The steps are spread evenly between 1 and the smallest scale, so the middle one moves from
    // 0.75 to (1 + 0.64) / 2 = 0.82.
    EXPECT_NEAR(t.getScale().x, 0.82f, 1e-6f);
}

// ---------------------------------------------------------------- scrolling

TEST_F(TerrainTest, ArrowKeysScrollOnMenuTime)
{
    cGMTerrain& t = make({{"pos_start_view", "500,400"}});
    key(SDL_SCANCODE_LEFT, true);
    play(0.5f);
    // 600 per second for half a second is 300, so the offset goes from -500 to -200. The next
    // frame would reach 100 and is held at 0.
    EXPECT_EQ(t.getViewOffset(), Vector2(-200, -400));
    play(0.5f);
    EXPECT_EQ(t.getViewOffset(), Vector2(0, -400)) << "never above 0";
    key(SDL_SCANCODE_LEFT, false);
    // Left and right together count as left; up scrolls down the terrain
    // into view.
    make({{"pos_start_view", "500,400"}});
    key(SDL_SCANCODE_LEFT, true);
    key(SDL_SCANCODE_RIGHT, true);
    key(SDL_SCANCODE_UP, true);
    play(0.1f);
    // The direction is normalised: a diagonal covers the same 60 per frame as a straight move,
    // about 42.4 along each axis.
    const float step = 600 * 0.1f / std::sqrt(2.0f);
    // The second make() destroyed the terrain behind t, so from here on the test goes through the
    // terrain member.
    EXPECT_NEAR(terrain->getViewOffset().x, -500 + step, 0.01f);
    EXPECT_NEAR(terrain->getViewOffset().y, -400 + step, 0.01f);
    key(SDL_SCANCODE_LEFT, false);
    key(SDL_SCANCODE_UP, false);
    play(0.1f);
    // With Left released, Right takes effect at last, and a single direction gets the full 60.
    EXPECT_NEAR(terrain->getViewOffset().x, -500 + step - 60, 0.01f);
    key(SDL_SCANCODE_RIGHT, false);
}

TEST_F(TerrainTest, KeysAndEdgesRestWhenTheWindowOrTheTutorialSaySo)
{
    cGMTerrain& t = make({{"pos_start_view", "500,400"}});
    key(SDL_SCANCODE_LEFT, true);
    appActive = false;
    play(0.5f);
    appActive = true;
    lessonRuns = true;
    // The cursor is now inside the left edge margin and the key is still held, so both ways of
    // scrolling are tried at once. They stay that way for the disabled terrain below.
    mouse->moveTo(2, 300);
    play(0.5f);
    EXPECT_EQ(t.getViewOffset(), Vector2(-500, -400));
    lessonRuns = false;
    t.disable();
    play(0.5f);
    EXPECT_EQ(t.getViewOffset(), Vector2(-500, -400));
    key(SDL_SCANCODE_LEFT, false);
}

TEST_F(TerrainTest, TheCursorAtTheScreenEdgesScrolls)
{
    // With margins of 10 the resting area is 10..790 by 10..590, borders included. Once one axis
    // is outside, a cursor exactly on the border of the other axis counts too, which makes (790,
    // 595) a diagonal.
    const struct
    {
        int x, y;
        Vector2 direction;
    } cases[] = {
        {5, 300, {1, 0}},  {795, 300, {-1, 0}}, {790, 300, {0, 0}}, // the edge itself is inside
        {790, 595, {-0.70710678f, -0.70710678f}},                   // ... but counts once outside
        {400, 3, {0, 1}},  {400, 596, {0, -1}}, {400, 300, {0, 0}},
        {2, 2, {0.70710678f, 0.70710678f}},
    };
    for (const auto& c : cases)
    {
        // A new terrain per case gives the same start. Half a second at 400 per second is 200
        // along the direction, and none of these moves reaches the bounds.
        cGMTerrain& t = make({{"pos_start_view", "500,400"}});
        mouse->moveTo(c.x, c.y);
        play(0.5f);
        EXPECT_NEAR(t.getViewOffset().x, -500 + 200 * c.direction.x, 0.01f) << c.x << "," << c.y;
        EXPECT_NEAR(t.getViewOffset().y, -400 + 200 * c.direction.y, 0.01f) << c.x << "," << c.y;
    }
}

TEST_F(TerrainTest, DraggingMovesTheViewWithTheCursor)
{
    cGMTerrain& t = make({{"pos_start_view", "500,400"}});
    // A press and release within the radius is a click, not a drag.
    mouse->pressFrame(400, 300);
    EXPECT_EQ(t.getDragState(), cGMTerrain::DRAG_PRESSED);
    // The distance is the square root of 5 * 5 + 4 * 4, about 6.4, which is below the drag radius
    // of 8.
    mouse->moveTo(405, 304);
    play();
    mouse->release(405, 304);
    play();
    EXPECT_EQ(t.getDragState(), cGMTerrain::DRAG_NONE);
    EXPECT_EQ(t.getViewOffset(), Vector2(-500, -400));

    const int updates = host.cursorUpdates;
    mouse->pressFrame(400, 300);
    mouse->moveTo(450, 320);
    play();
    EXPECT_EQ(t.getDragState(), cGMTerrain::DRAG_DRAGGING);
    EXPECT_EQ(host.cursorUpdates, updates + 1);
    // The view moves by the whole way since the press, (50, 20); the radius is not subtracted.
    EXPECT_EQ(t.getViewOffset(), Vector2(-450, -380));
    // Dragged past the edge of the terrain: held at its bounds. Near the
    // screen's edge the edges do not scroll while dragging.
    mouse->moveTo(795, 300);
    play();
    // From (450, 320) to (795, 300) is (345, -20), giving -450 + 345 = -105 and -380 - 20 = -400.
    // An edge scroll on top of this would show up as a different x.
    EXPECT_EQ(t.getViewOffset(), Vector2(-105, -400));
    mouse->moveTo(795, 590);
    play();
    EXPECT_EQ(t.getViewOffset(), Vector2(-105, -110));
    mouse->release(795, 590);
    play();
    EXPECT_EQ(t.getDragState(), cGMTerrain::DRAG_NONE);
    // The cursor is updated once when the drag begins and once when it ends, not while it moves.
    // The earlier click without a drag is left out by the count taken after it.
    EXPECT_EQ(host.cursorUpdates, updates + 2);
}

TEST_F(TerrainTest, SomePressesStartNoDrag)
{
    const struct
    {
        const char* why;
        int x, y;
        bool overHud, dragAllowed, tutorial;
        cGMTerrain::eDragState state;
        Vector2 offset;
    } cases[] = {
        {"over the interface", 400, 300, true, true, false, cGMTerrain::DRAG_NONE, {-500, -400}},
        {"not in play", 400, 300, false, false, false, cGMTerrain::DRAG_NONE, {-500, -400}},
        {"below the input area", 400, 550, false, true, false, cGMTerrain::DRAG_NONE, {-500, -400}},
        {"tutorial: drags move nothing", 400, 300, false, true, true, cGMTerrain::DRAG_DRAGGING, {-500, -400}},
    };
    for (const auto& c : cases)
    {
        cGMTerrain& t = make({{"pos_start_view", "500,400"}});
        host.overHud = c.overHud;
        host.dragAllowed = c.dragAllowed;
        lessonRuns = c.tutorial;
        mouse->pressFrame(c.x, c.y);
        // The move of (-60, -40) is well past the radius and would end at (-560, -440), inside the
        // bounds. An unchanged offset therefore means that the drag was refused or ignored, not
        // that it was clamped.
        mouse->moveTo(c.x - 60, c.y - 40);
        play();
        EXPECT_EQ(t.getDragState(), c.state) << c.why;
        EXPECT_EQ(t.getViewOffset(), c.offset) << c.why;
        mouse->release(c.x - 60, c.y - 40);
        play();
        // Assigning a new value resets the answers but keeps the object's address, so the pointer
        // given to setHost stays valid.
        host = RecordingHost();
        lessonRuns = false;
    }
}

TEST_F(TerrainTest, AutomaticScrollsBringAPointToTheCentre)
{
    cGMTerrain& t = make();
    t.nextZoom();
    t.scrollTo(Vector2(1000, 700));
    EXPECT_TRUE(t.isAutoScrolling());
    // Keys wait until the scroll has arrived.
    key(SDL_SCANCODE_LEFT, true);
    int frames = 0;
    // The frame limit ends the loop if the scroll never arrives; the checks below then fail
    // instead of the test hanging.
    while (t.isAutoScrolling() && frames < 100)
    {
        play(0.1f);
        ++frames;
    }
    key(SDL_SCANCODE_LEFT, false);
    EXPECT_FALSE(t.isAutoScrolling());
    EXPECT_GT(frames, 1);
    // At 0.75 the target offset is 400 - 750 = -350 and 300 - 525 = -225. Both are within the
    // bounds, so the point can really reach the centre.
    const Vector2 shown = t.terrainToScreen(Vector2(1000, 700));
    EXPECT_NEAR(shown.x, 400, 1.0f);
    EXPECT_NEAR(shown.y, 300, 1.0f);
    // A place near the edge comes as near as the bounds allow.
    t.scrollTo(Vector2(0, 0));
    while (t.isAutoScrolling() && frames++ < 200)
        play(0.1f);
    // Centring (0, 0) would take an offset of (400, 300). The bounds stop at 0, and the scroll
    // must still count as arrived there.
    EXPECT_EQ(t.getViewOffset(), Vector2(0, 0));
}

TEST_F(TerrainTest, AnAutomaticScrollWithoutSpeedJumps)
{
    cGMTerrain& t = make({{"speed_scroll_force", "0,0"}});
    t.scrollTo(Vector2(800, 600));
    EXPECT_FALSE(t.isAutoScrolling());
    // No frame is played: scrollTo itself moves the view, to 400 - 800 = -400 and 300 - 600 =
    // -300. With a speed of 0 a gradual scroll would never end.
    EXPECT_EQ(t.getViewOffset(), Vector2(-400, -300));
}

// ---------------------------------------------------------------- random points and debug drawing

TEST_F(TerrainTest, RandomDestinationsAreReachableAndFree)
{
    cGMTerrain& t = make();
    iGMPathFinder& finder = *t.getPathFinder();
    // A fixed seed makes the thirty draws repeatable.
    Math::srand(12345);
    const Vector2 centre(800, 600);
    for (int i = 0; i < 30; ++i)
    {
        // The radius of 900 reaches past the terrain, as 800 - 900 is below 0, so the limits come
        // from the terrain and not from the radius. They lie 100 inside the walkable bounds:
        // 200..1400 by 200..1000.
        const Vector2 p = t.getRandomReachablePoint(centre, 900.0f);
        EXPECT_GE(p.x, 200.0f);
        EXPECT_LE(p.x, 1400.0f);
        EXPECT_GE(p.y, 200.0f);
        EXPECT_LE(p.y, 1000.0f);
        EXPECT_TRUE(finder.isConnected(centre, p));
        const Vector2 free = t.findFreePointNear(centre, 100.0f);
        EXPECT_TRUE(t.getNet()->getCell(free)->isFree());
        EXPECT_TRUE(t.getSoilNet()->getCell(free)->isFree());
    }
}

TEST_F(TerrainTest, ObstacleCellsAreOutlinedWhileTheSwitchIsOn)
{
    cGMTerrain& t = make();
    iGMPathFinder& finder = *t.getPathFinder();
    const Poly shed = [] {
        Poly p;
        p.load(u"200,200; 230,200; 230,230; 200,230");
        return p;
    }();
    finder.removeObstacle(shed); // counts of 0 under it drop to -1
    finder.addObstacle(shed);
    finder.addObstacle(shed);    // and now stand at 1
    Poly pen;
    pen.load(u"600,600; 620,600; 620,620; 600,620");
    finder.removeObstacle(pen);
    // The debug settings from SetUp are not enough by themselves; the terrain's own switch has to
    // be turned on as well.
    EXPECT_TRUE(debugLineVertices().empty());

    t.toggleDebug(cGMTerrain::DEBUG_COLLISION_AREAS);
    const std::vector<sSpriteVertex> lines = debugLineVertices();
    const auto at = [&](float x, float y, uint32_t color) {
        const Vector2 screen = t.terrainToScreen(Vector2(x, y));
        // Line vertices are compared without the half pixel that the tile corners carry. At the
        // start view, terrain point (193, 193) is looked for at screen (93, 143).
        for (const sSpriteVertex& v : lines)
            if (v.x == screen.x && v.y == screen.y && v.diffuse == color)
                return true;
        return false;
    };
    // Cell (12, 12) carries the shed: its rectangle shrunk by one, in red.
    EXPECT_TRUE(at(193, 193, 0xFFFF0000u));
    EXPECT_TRUE(at(207, 207, 0xFFFF0000u));
    // Cell (37, 37) went below zero: blue.
    EXPECT_TRUE(at(593, 593, 0xFF0000FFu));
    // The blocked outside of the walkable area is outlined too, the free
    // inside is not.
    EXPECT_TRUE(at(17, 17, 0xFFFF0000u));
    // (801, 801) would be the outline corner of cell (50, 50), which is free and carries no
    // obstacle.
    EXPECT_FALSE(at(801, 801, 0xFFFF0000u));
}
