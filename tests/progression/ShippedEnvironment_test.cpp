// The ambient life as the game ships it (the build's Data folder) on the
// first farm's ground: every picture it names is built, the decor stands
// where the drawing has room for it, birds and butterflies land on free
// ground or in the crowns, the insects keep to their graphs, and the night
// changes who is out.

#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/UIni.h"
#include "progression/Bird.h"
#include "progression/BirdManager.h"
#include "progression/Butterfly.h"
#include "progression/ButterflyManager.h"
#include "progression/Dragonfly.h"
#include "progression/EnvironmentManager.h"
#include "progression/Firefly.h"
#include "progression/LocationObject.h"
#include "render/Texture.h"
#include "resources/ResourceManager.h"
#include "shell/PictureHL.h"
#include "shell/TextureScroller.h"
#include "ui/Picture.h"
#include "world/AnimationSet.h"
#include "world/Flashlight.h"
#include "world/Graph.h"
#include "world/GraphManager.h"
#include "world/Overlay.h"
#include "world/PathFinder.h"
#include "world/Terrain.h"
#include "world/WorldStage.h"
#include "support/ShippedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{

// Runs the ambient managers on the shipped folders and checks what they hold against the terrain
// and the file set. Each test starts from a newly built terrain and environment; the bird,
// butterfly and graph managers are then read through their getInstance calls, since no test
// creates them. The decor and bird tests look at the state right after construction, while the
// insect test also turns on the night and steps the environment. Exact counts such as 4 objects or
// 13 fireflies are tied to the shipped files and must change with them.
class ShippedEnvironmentTest : public World::WorldStage
{
protected:
    void SetUp() override
    {
        WorldStage::SetUp();
        // A failed ASSERT here leaves SetUp early; the test body is then skipped, but TearDown
        // still runs, with the pointers below still null.
        ASSERT_TRUE(Fixtures::shippedDataBuilt("Game/Environment"));
        // The loader answers with a text, and an empty one means success, so a failure prints that
        // text.
        ASSERT_EQ(Fixtures::loadShippedFolders(files, *resources,
                                               {"config/Game", "config/Curves", "Game/Terrain", "Game/Environment"}),
                  "");
        terrain = std::make_unique<cGMTerrain>(nullptr, u"Config/Game/Terrain/terrain.ini");
        environment = std::make_unique<cEnvironmentManager>(nullptr);
    }
    void TearDown() override
    {
        // Goes in the reverse order of building, with the terrain outliving what was made after
        // it. The overlay is null except in the night test, and resetting a null pointer does
        // nothing.
        environment.reset();
        overlay.reset();
        terrain.reset();
        WorldStage::TearDown();
    }

    bool inside(const Vector2& p) const
    {
        // The borders count as inside: a point with x exactly size.x passes.
        const Vector2& size = terrain->getTerrainSize();
        return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
    }
    void expectTexture(const WString& name, const std::string& what)
    {
        // Neither check is fatal, so an empty name is reported by itself and the lookup still
        // runs. Only the file's presence is tested, not whether it loads.
        EXPECT_FALSE(name.empty()) << what;
        EXPECT_TRUE(iFileManager::getInstance()->fileExists(name)) << what << ": " << toUTF8(name);
    }
    void run(float seconds)
    {
        // Sets the stage's game tick to the same half second the loop counts by, so 60 seconds
        // make 120 calls of process(). A remainder rounds up: 0.7 seconds would make 2 calls.
        time->tickGame = 0.5f;
        for (float t = 0; t < seconds; t += 0.5f)
            environment->process();
    }

    std::unique_ptr<cGMTerrain> terrain;
    std::unique_ptr<cGMOverlay> overlay;
    std::unique_ptr<cEnvironmentManager> environment;
};
} // namespace

TEST_F(ShippedEnvironmentTest, TheDecorIsDrawnAndStandsOffTheWalkableGround)
{
    const auto& objects = environment->getLocationObjects();
    ASSERT_EQ(objects.size(), 4u);
    // Collected over the whole loop: one turning object and one with a scroller are enough.
    bool turning = false, scrolling = false;
    for (cLocationObject* object : objects) {
        // A scroller's object draws its scroller alone.
        if (object->getScroller() == nullptr) {
            EXPECT_NE(object->getPicture()->getTexture(0), nullptr) << toUTF8(object->getPicture()->getTextureName(0));
        }
        EXPECT_TRUE(inside(object->getPosition()));
        // Decor stands where no worker walks.
        EXPECT_FALSE(terrain->getPathFinder()->isFree(object->getPosition()))
            << object->getPosition().x << "," << object->getPosition().y;
        for (cGIPicture* picture : object->getSet())
            EXPECT_NE(picture->getPicture()->getTexture(0), nullptr);
        turning = turning || object->getRotationSpeed() != 0.0f;
        if (object->getScroller() != nullptr) {
            scrolling = true;
            EXPECT_NE(object->getScroller()->getTexture(0), nullptr);
        }
    }
    EXPECT_TRUE(turning);
    EXPECT_TRUE(scrolling);
}

TEST_F(ShippedEnvironmentTest, BirdsAndButterfliesUseEveryPictureAndLandWhereTheyMay)
{
    cGMBirdManager* birds = cGMBirdManager::getInstance();
    // Fatal, because front() on an empty list would be undefined.
    ASSERT_EQ(birds->getFlocks().size(), 1u);
    const auto& flock = *birds->getFlocks().front();
    EXPECT_EQ(flock.birds.size(), 8u);
    // Free and taken perches are joined, so a perch is checked whether or not a bird holds it at
    // this moment.
    std::set<Vector3> all(flock.free.begin(), flock.free.end());
    all.insert(flock.taken.begin(), flock.taken.end());
    for (const Vector3& perch : all) {
        EXPECT_TRUE(inside(Vector2(perch.x, perch.y)));
        // Birds on the ground walk off their perch: it lies on free ground.
        if (perch.z == 0.0f) {
            EXPECT_TRUE(terrain->getPathFinder()->isFree(Vector2(perch.x, perch.y))) << perch.x << "," << perch.y;
        }
    }
    std::set<int32_t> kinds;
    for (cGMBird* bird : flock.birds) {
        kinds.insert(bird->getVariant());
        EXPECT_NE(bird->getShadow()->getTexture(0), nullptr);
        cAnimationSet& set = bird->getAnimations();
        // Stops before entryAt could be asked for an entry that is not there.
        ASSERT_EQ(set.getEntryCount(), 3u);
        for (uint32_t entry = 0; entry < 3; ++entry)
            for (const auto& side : set.entryAt(entry).sides)
                if (!side.picture.empty())
                    expectTexture(side.picture, "bird animation " + std::to_string(entry));
    }
    // Both variants must occur among the eight birds, and no other.
    EXPECT_EQ(kinds, (std::set<int32_t>{1, 2}));

    const auto& butterflies = cGMButterflyManager::getInstance()->getButterflies();
    EXPECT_EQ(butterflies.size(), 7u);
    std::set<WString> sheets;
    for (cGMButterfly* b : butterflies) {
        // The flying picture stands for the butterfly's look: seven butterflies must share exactly
        // four different ones.
        sheets.insert(b->getBodyAnimation(cGMButterfly::STATE_FLY).picture);
        // One in flight may be over blocked ground; in any other state it must be on a free spot.
        EXPECT_TRUE(terrain->getPathFinder()->isFree(b->getPosition()) || b->getState() == cGMButterfly::STATE_FLY);
        for (int state = 0; state < 3; ++state)
            expectTexture(b->getBodyAnimation(state).picture, "butterfly");
    }
    EXPECT_EQ(sheets.size(), 4u);
}

TEST_F(ShippedEnvironmentTest, DragonfliesByDayAndFirefliesEarlyInTheNight)
{
    ASSERT_EQ(environment->getDragonflies().size(), 4u);
    ASSERT_EQ(environment->getFireflies().size(), 13u);
    for (const auto& [name, graph] : cGraphManager::getInstance()->getGraphs())
        for (const auto& point : graph->getPoints())
            EXPECT_TRUE(inside(point.position)) << toUTF8(name);
    // The level opens by day: the dragonflies are out, the fireflies not.
    size_t out = 0;
    // Counted rather than checked one by one, so a failure shows how many are out.
    for (cGMDragonfly* fly : environment->getDragonflies())
        out += fly->getState() != cGMHoverInsect::STATE_HIDDEN ? 1 : 0;
    EXPECT_EQ(out, 4u);
    for (cGMFirefly* fly : environment->getFireflies()) {
        EXPECT_EQ(fly->getState(), cGMHoverInsect::STATE_HIDDEN);
        expectTexture(fly->getBody()->getTextureName(0), "firefly");
    }
    // Early in the night it turns round, and the birds sleep in the crowns.
    overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
    // The overlay is made and switched only after the daytime checks above, which need the opening
    // state.
    overlay->toggleNight();
    // The expectations below hold for this part of the night only, so the test ends here if it was
    // not reached.
    ASSERT_TRUE(overlay->isThiefTime());
    // Gives the insects and birds 120 steps to finish changing over before their states are read.
    run(60.0f);
    for (cGMDragonfly* fly : environment->getDragonflies())
        EXPECT_EQ(fly->getState(), cGMHoverInsect::STATE_HIDDEN);
    size_t glowing = 0;
    // A firefly counts only when both it and its light are visible.
    for (cGMFirefly* fly : environment->getFireflies())
        glowing += fly->isVisible() && fly->getLight()->isVisible() ? 1 : 0;
    EXPECT_EQ(glowing, 13u);
    for (cGMBird* bird : cGMBirdManager::getInstance()->getFlocks().front()->birds) {
        EXPECT_EQ(bird->getState(), cGMBird::STATE_SLEEP);
        // Ground perches have a height of 0, so anything above that means a raised perch.
        EXPECT_GT(bird->getHeight(), 0.0f);
    }
}
