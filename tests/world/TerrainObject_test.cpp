// The terrain-object base: the drawing order on the terrain, prices by the
// number of objects on the field, the points animals use, hover through the
// click area, links between objects, the configuration it reads, and the one
// task of an actor.

#include "shell/GIPicture.h"
#include "render/SpriteBatch.h"
#include "world/Actor.h"
#include "world/ObjectFixtures.h"
#include "world/ObjectPic.h"
#include "world/SellIcon.h"
#include "world/TerrainEffect.h"
#include "platform/RenderDevice.h"
#include "platform/NullRenderDevice.h"
#include "world/Net.h"
#include "world/PathFinder.h"
#include "world/Task.h"
#include "core/Convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Fixture for the object tests. Objects come either straight from World::TestObject, when only
// links or depth matter, or from crates(), when the configuration keys matter. The configuration
// is written as text in the test itself, so the expected numbers can be worked out from the keys
// beside them.
class TerrainObjectTest : public World::ObjectStage
{
protected:
    void SetUp() override
    {
        ObjectStage::SetUp();
        // The size matters to the drawing order test, which adds half of these 20 units to a
        // corner to get back to an object's x.
        addTexture(u"Game/box.png", 20, 20);
    }

    // An object of the crate piles' type, loaded from a section of keys.
    std::unique_ptr<World::TestObject> crates(const std::string& keys, const std::string& more = "")
    {
        // The keys follow straight after [COMMON] and the second text after them, so the keys must
        // end in a line break and further sections belong in the second text. The caller owns the
        // object returned.
        auto object = std::make_unique<World::TestObject>();
        // Type 5 is the one the price test counts under lists.counts[5] and prices by [CRATES].
        SerializationManager::rekey(object.get(), 5);
        // The counter gives each object a file name of its own (test0.ini, test1.ini and so on),
        // so two objects made in one test keep their own keys.
        iUIni* ini = addIniText(u"Config/Game/Objects/test" + Utils::toWString(m_count++) + u".ini",
                                "[COMMON]\n" + keys + more);
        object->loadUIni(ini, u"COMMON");
        return object;
    }

    int m_count = 0;
};
} // namespace

TEST_F(TerrainObjectTest, LowerObjectsAreDrawnInFrontAndTiesGoByX)
{
    // Depth here is 1000 + y + height + x / 1000. For (100, 200) at height 15 that is 1000 + 200 +
    // 15 + 0.1 = 1215.1. The x part is so small that it decides only between objects whose y and
    // height come to nearly the same.
    const struct
    {
        Vector2 position;
        float height;
        float depth;
    } cases[] = {
        {{0, 0}, 0, 1000},
        {{300, 200}, 0, 1200.3f},
        {{100, 200}, 0, 1200.1f},
        {{100, 200}, 15, 1215.1f},
        {{-50, 10}, 0, 1009.95f},
    };
    for (const auto& c : cases) {
        World::TestObject object;
        object.setHeight(c.height);
        object.setPosition(c.position);
        EXPECT_NEAR(object.getDeep(), c.depth, 1e-3) << c.position.x << "," << c.position.y;
    }

    // Three pictures on the screen: the draws run from the highest object
    // down to the lowest, the left one before the right one on a tie.
    World::TestObject back, left, right;
    for (World::TestObject* o : {&back, &left, &right})
        o->picture->setTextureName(u"Game/box.png", 0);
    // The depths become 1100.2 for back, 1300.4 for right and 1300.1 for left, so left has to be
    // drawn between the other two although it is placed last.
    back.setPosition(Vector2(200, 100));
    right.setPosition(Vector2(400, 300));
    left.setPosition(Vector2(100, 300));
    std::vector<float> xs;
    // The comma operator makes sure the frame is drawn before its vertices are read.
    const std::vector<sSpriteVertex> vertices = (drawFrame(), frameVertices());
    // Four vertices make one picture, so a step of four visits each picture once, in drawing
    // order. The first vertex lies half the 20 unit texture left of the centre; adding 10 gives
    // the object's x again, and rounding drops any small fraction.
    for (size_t i = 0; i < vertices.size(); i += 4)
        xs.push_back(std::round(vertices[i].x + 10.0f));
    EXPECT_EQ(xs, (std::vector<float>{200.0f, 100.0f, 400.0f}));
}

TEST_F(TerrainObjectTest, ACarriedObjectFloatsAboveWhateverItsHeight)
{
    auto object = crates("height=\"12\"\nfly_aplha=\"0.25\"\n");
    object->setPosition(Vector2(10, 50));
    // 1000 + 50 + 12 + 0.01: on the ground the height counts.
    EXPECT_NEAR(object->getDeep(), 1062.01f, 1e-3);
    object->setAlpha(0.7f);
    object->setFlying(true);
    // Carried, the base is 3000 and the height of 12 is left out: 3000 + 50 + 0.01. The y still
    // counts, so the move to 60 below gives 3060.01.
    EXPECT_NEAR(object->getDeep(), 3050.01f, 1e-3);
    EXPECT_FLOAT_EQ(object->getAlpha(), 0.25f);
    object->setPosition(Vector2(10, 60));
    EXPECT_NEAR(object->getDeep(), 3060.01f, 1e-3);
    object->setFlying(false);
    // Back on the ground the depth is worked out from the new place with the height in it again:
    // 1000 + 60 + 12 + 0.01.
    EXPECT_NEAR(object->getDeep(), 1072.01f, 1e-3);
    // Landing sets full opacity; the 0.7 from before the flight is not brought back.
    EXPECT_FLOAT_EQ(object->getAlpha(), 1.0f);
}

TEST_F(TerrainObjectTest, ALinkedObjectCountsOnlyItsHeight)
{
    World::TestObject bed, plant, stranger;
    bed.setPosition(Vector2(100, 400));
    plant.setHeight(3);
    plant.setPosition(Vector2(5, 5));
    bed.addLinked(&plant);
    EXPECT_EQ(plant.getOwner(), &bed);
    // Neither the plant's own place (5, 5) nor the bed's (100, 400) enters the linked depth, only
    // the height of 3.
    EXPECT_FLOAT_EQ(plant.getDeep(), 3.0f);
    EXPECT_EQ(bed.getLinkedCount(), 1);
    EXPECT_EQ(bed.getLinked(0), &plant);
    // An index past the end gives null, so callers may probe without asking for the count first.
    EXPECT_EQ(bed.getLinked(1), nullptr);
    // Moving or carrying the owner carries the linked depth along.
    bed.setFlying(true);
    EXPECT_FLOAT_EQ(plant.getDeep(), 3.0f);

    // Another object taking it away frees it from its owner as well: the
    // owner's list never keeps an object that no longer names it.
    stranger.removeLinked(&plant);
    EXPECT_EQ(plant.getOwner(), nullptr);
    EXPECT_EQ(stranger.getLinkedCount(), 0);
    EXPECT_EQ(bed.getLinkedCount(), 0);
    // Without an owner the plant is sorted by its own place again: 1000 + 5 + 3 + 0.005.
    EXPECT_NEAR(plant.getDeep(), 1008.005f, 1e-3);
    // Linked to a new owner, it leaves the old one's list.
    bed.addLinked(&plant);
    stranger.addLinked(&plant);
    EXPECT_EQ(plant.getOwner(), &stranger);
    EXPECT_EQ(bed.getLinkedCount(), 0);
    EXPECT_EQ(stranger.getLinkedCount(), 1);
    // An object is never its own.
    bed.addLinked(&bed);
    EXPECT_EQ(bed.getOwner(), nullptr);
}

// The plant sits in the middle of a chain, with an owner above and a linked object below, so its
// end has to clear links in both directions.
TEST_F(TerrainObjectTest, AnObjectThatGoesAwayLeavesNoLinkBehind)
{
    World::TestObject bed;
    auto plant = std::make_unique<World::TestObject>();
    auto seedling = std::make_unique<World::TestObject>();
    bed.addLinked(plant.get());
    plant->addLinked(seedling.get());
    plant.reset();
    EXPECT_EQ(bed.getLinkedCount(), 0);
    EXPECT_EQ(seedling->getOwner(), nullptr);
    // Moving the bed after the plant is deleted would reach freed memory if the bed still kept a
    // pointer to it.
    bed.setPosition(Vector2(1, 1));
}

// With n objects on the field, the next one costs entry n of the list, counted from 0, and the
// last one bought costs entry n - 1. Both are held inside the list: with prices 100, 150, 200 and
// n = 5 the next costs 200, and with n = 0 the last is still 100.
TEST_F(TerrainObjectTest, PricesFollowTheNumberOfObjectsOfTheTypeOnTheField)
{
    addIniText(u"Config/Game/Shop/sh_products.ini",
               "[CRATES]\ncost=\"100, 150,200\"\n[WELL]\ncost=\"70\"\n[WOOD]\ncost=\"\"\n");
    auto object = crates("");
    EXPECT_EQ(object->getCostList(), (std::vector<uint32_t>{100, 150, 200}));
    const struct
    {
        uint32_t onField;
        bool next;
        uint32_t price;
    } cases[] = {{0, true, 100}, {1, true, 150}, {2, true, 200}, {5, true, 200},
                 {0, false, 100}, {1, false, 100}, {3, false, 200}, {9, false, 200}};
    for (const auto& c : cases) {
        lists.counts[5] = c.onField;
        EXPECT_EQ(object->getCost(c.next), c.price) << c.onField << (c.next ? " next" : " last");
    }

    // One price is the price whatever the count; an empty or missing list is free.
    const struct
    {
        int32_t type;
        uint32_t price;
    } others[] = {{9, 70}, {4, 0}, {3, 0}};
    for (const auto& o : others) {
        World::TestObject other;
        SerializationManager::rekey(&other, o.type);
        other.loadUIni(addIniText(u"Config/Game/Objects/other.ini", "[COMMON]\n"), u"COMMON");
        // A count of 4 lies well past a list of one price, so these cases also cover the clamp to
        // the last entry.
        lists.counts[o.type] = 4;
        EXPECT_EQ(other.getCost(true), o.price);
        EXPECT_EQ(other.getCost(false), o.price);
        // A free object still has one entry in its list, a price of 0, so the list is not empty
        // even where no cost is given.
        EXPECT_EQ(other.getCostList().size(), 1u);
    }
}

// The turn moves on before a pair is read, so the first call gives the second pair: points 10, 20,
// 30 come as 20, 30, 10, 20, 30. Only whole pairs count, so in the case of four points and three
// sights the point at 40 is never given.
TEST_F(TerrainObjectTest, AnimalPointsComeInPairsAndTakeTurns)
{
    const struct
    {
        std::string keys;
        std::vector<float> expectedX;
    } cases[] = {
        {"animal_points=\"10,0; 20,0; 30,0\"\nanimal_sights=\"11,1; 21,1; 31,1\"\n", {20, 30, 10, 20, 30}},
        {"animal_points=\"10,0\"\nanimal_sights=\"0,0\"\n", {10, 10, 10}},
        // Four points and three sights make three pairs.
        {"animal_points=\"10,0;20,0;30,0;40,0\"\nanimal_sights=\"0,0;0,0;0,0\"\n", {20, 30, 10, 20}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto object = crates(c.keys);
        object->setPosition(Vector2(100, 50));
        Vector2 point, sight;
        for (float x : c.expectedX) {
            ASSERT_TRUE(object->getNextAnimalPoint(point, sight)) << c.keys;
            // Points are kept relative to the object, so the object's place (100, 50) is added to
            // what the file says.
            EXPECT_EQ(point, Vector2(100 + x, 50)) << c.keys;
        }
        if (c.expectedX.empty()) {
            EXPECT_FALSE(object->getNextAnimalPoint(point, sight));
        }
    }
    auto object = crates("animal_points=\"10,0; 20,5\"\nanimal_sights=\"11,1; 21,6\"\n");
    object->setPosition(Vector2(100, 50));
    Vector2 point, sight;
    object->getNextAnimalPoint(point, sight);
    // The sight comes from the same pair as the point and is shifted alike: (21, 6) + (100, 50).
    EXPECT_EQ(sight, Vector2(121, 56));
}

TEST_F(TerrainObjectTest, OnlyAClickAreaOnAMainPictureCanBeHovered)
{
    addIniText(u"Config/Game/Shop/sh_products.ini", "[CRATES]\ncost=\"0\"\n");
    const std::string square = "click_area=\"-10,-10; 10,-10; 10,10; -10,10\"\n";
    auto object = crates(square);
    object->setPosition(Vector2(200, 100));
    object->picture->setPosition(Vector2(0, -20));
    object->show();
    // The area sits at the main picture's place.
    EXPECT_TRUE(object->testHover(Vector2(205, 85)));
    EXPECT_TRUE(object->isHover());
    EXPECT_TRUE(object->isHighlighted());
    EXPECT_FALSE(object->testHover(Vector2(205, 105)));
    EXPECT_FALSE(object->isHover());
    EXPECT_EQ(object->findHovered(Vector2(200, 80), false), object.get());

    // The tutorial may forbid it (a tutorial highlight is always allowed).
    object->testHover(Vector2(200, 80));
    iGMLessonHost::install(&lesson);
    lesson.allowed = false;
    EXPECT_FALSE(object->isHighlighted());
    lesson.allowed = true;

    // Sell mode: an object without a price cannot be picked.
    host.mode = iGMObjectHost::MODE_SELL;
    // The icon works out whether there is a price when it is processed, so this has to come after
    // the switch to sell mode and before the checks. The price in the shop file is 0, which counts
    // as none.
    object->getSellIcon()->process();
    EXPECT_TRUE(object->getSellIcon()->isNoPrice());
    EXPECT_FALSE(object->testHover(Vector2(200, 80)));
    host.mode = iGMObjectHost::MODE_NORMAL;
    EXPECT_TRUE(object->testHover(Vector2(200, 80)));

    // Two points enclose nothing, so there is no click area, and the polygon passed in stays
    // empty.
    auto line = crates("click_area=\"-10,-10; 10,10\"\n");
    line->setPosition(Vector2(200, 100));
    EXPECT_FALSE(line->testHover(Vector2(200, 100)));
    Poly out;
    EXPECT_FALSE(line->getClickPoly(out));
    EXPECT_EQ(out.getPointCount(), 0u);

    World::TestObject bare(10, false);
    // The keys hold the same square that worked above, so the missing hover is due to the object
    // having no main picture, not to its configuration.
    bare.loadUIni(addIniText(u"Config/Game/Objects/bare.ini", "[COMMON]\n" + square), u"COMMON");
    EXPECT_FALSE(bare.testHover(Vector2(0, 0)));
    EXPECT_EQ(bare.findHovered(Vector2(0, 0), true), nullptr);
}

TEST_F(TerrainObjectTest, AHoveredLinkedObjectComesBeforeItsOwner)
{
    const std::string square = "click_area=\"-10,-10; 10,-10; 10,10; -10,10\"\n";
    auto bed = crates(square);
    auto plant = crates(square);
    bed->setPosition(Vector2(100, 100));
    plant->setPosition(Vector2(105, 100));
    bed->addLinked(plant.get());
    // The bed covers x 90 to 110 and the plant 95 to 115, so x 108 lies in both. The flag decides
    // whether linked objects are asked first; without it the bed answers for itself.
    EXPECT_EQ(bed->findHovered(Vector2(108, 100), true), plant.get());
    EXPECT_EQ(bed->findHovered(Vector2(108, 100), false), bed.get());
    plant->hide();
    EXPECT_EQ(bed->findHovered(Vector2(108, 100), true), bed.get());
    // The plant is still hidden here. Hover handed down from the owner reaches it all the same,
    // unlike the search by point above, which passes over it.
    bed->setHover(true, true);
    EXPECT_TRUE(plant->isHover());
}

TEST_F(TerrainObjectTest, TheCommonKeysPlaceAreasPointsAndPictures)
{
    addIniText(u"Config/Game/waypointer.ini", "[COMMON]\npointer_offset_step=\"0,-12\"\npointer_steps_max=\"3\"\n");
    addTexture(u"Game/leaf.png", 8, 8);
    auto object = crates("control_pos_offset=\"0,30\"\npointer_pos_rect=\"-5,-6,7,8\"\npointer_start=\"0,-40\"\n"
                         "first_cell_offset=\"-32,0\"\ncells_amount=\"2,3\"\n"
                         "collision_area=\"-20,-5; 20,-5; 20, 5; oops\"\n",
                         "[OBJECT_PICTURE_1]\npicture=\"Game/leaf.png\"\n[OBJECT_PICTURE_3]\npicture=\"Game/leaf.png\"\n");
    object->setPosition(Vector2(300, 200));
    object->picture->setPosition(Vector2(0, -10));
    // The control point is measured from the main picture, not from the object: 200 - 10 + 30 =
    // 220.
    EXPECT_EQ(object->getControlPos(), Vector2(300, 220));
    EXPECT_EQ(object->getPointerRect(), Rect(-5, -6, 7, 8));
    EXPECT_EQ(object->getFirstCellOffset(), Vector2(-32, 0));
    EXPECT_EQ(object->getCellsAmount(), Vector2(2, 3));
    // A piece that is no point is the origin.
    Poly collision;
    ASSERT_TRUE(object->getCollisionPoly(collision));
    ASSERT_EQ(collision.getPointCount(), 4u);
    // The collision area is laid around the picture as well: x is 300 - 20 and y is 200 - 10 - 5.
    // The unreadable fourth piece becomes (0, 0) and so lands on the picture's place, (300, 190),
    // rather than being dropped.
    EXPECT_EQ(collision[0], Vector2(280, 185));
    EXPECT_EQ(collision[3], Vector2(300, 190));
    // Pictures 1 and 3 without 2: the numbering stops at the gap.
    EXPECT_EQ(object->getObjectPictures().size(), 1u);

    // The marker climbs one step per queued order, up to the maximum.
    const struct
    {
        uint32_t orders;
        float y;
    } steps[] = {{0, -40}, {1, -52}, {3, -76}, {7, -76}};
    World::TestOrders orders;
    for (const auto& s : steps) {
        orders.waypoints = s.orders;
        EXPECT_EQ(object->getPointerPos(), Vector2(0, s.y)) << s.orders;
    }
}

TEST_F(TerrainObjectTest, AHighlightReachesTheInteractiveAndDecorationPictures)
{
    addTexture(u"Game/leaf.png", 8, 8);
    auto object = crates("click_area=\"-10,-10; 10,-10; 10,10; -10,10\"\n",
                         "[OBJECT_PICTURE_1]\npicture=\"Game/leaf.png\"\n");
    object->testHover(Vector2(0, 0));
    // testHover only notes the hover; the pictures learn of it when the object is processed. That
    // is why a process call stands between each change and its check.
    object->process();
    EXPECT_TRUE(object->getInteractivePicture()->isHighLight());
    EXPECT_TRUE(object->getObjectPictures()[0]->getPicture()->isHighLight());
    object->testHover(Vector2(50, 0));
    object->process();
    EXPECT_FALSE(object->getInteractivePicture()->isHighLight());
}

namespace
{
// A task that runs a number of frames and then ends with a result; it
// reports its own end, and what it was told.
class CountedTask : public iGMTask
{
public:
    // The log is kept by reference because the task writes its last entry from its destructor, for
    // the test to read afterwards. It belongs to the TestActor, whose members are gone before the
    // iGMActor part is destroyed, so a task has to be ended before its actor goes.
    CountedTask(iGMActor* actor, int32_t type, int frames, int32_t result, std::vector<std::string>& log)
        : iGMTask(actor), m_type(type), m_frames(frames), m_end(result), m_log(log)
    {
    }
    ~CountedTask() override { m_log.push_back("deleted " + std::to_string(m_type)); }
    int32_t getType() const override { return m_type; }
    int32_t getPhase() const override { return 0; }
    void update(float dt) override
    {
        // The time step is logged in whole tenths, which keeps the text exact: 0.5 is written as
        // 5.
        m_log.push_back("update " + std::to_string(m_type) + " " + std::to_string(int(dt * 10)));
        // The count drops before it is tested, so a task of two frames finishes in its second
        // update, and one of zero frames would still get one update.
        if (--m_frames <= 0)
            finish(m_end);
    }
    void onObjectRemoved(iGMTerrainObject*) override { m_log.push_back("removed"); }

private:
    int32_t m_type;
    int m_frames;
    int32_t m_end;
    std::vector<std::string>& m_log;
};

// An actor that works through a written plan of type, frames and result. It shares one log with
// its tasks, so the order of creation, updates, deletion and report can be compared as a single
// list.
class TestActor : public iGMActor
{
public:
    TestActor() : iGMActor(nullptr) {}
    int32_t getKind() const override { return 2; }
    float getWorkSpeed(int32_t) override { return 1.0f; }
    float getMoveSpeed(int32_t) override { return 100.0f; }
    iGMTask* createTask() override
    {
        if (plan.empty())
            return nullptr;
        // This has to be a copy: the next line erases the entry, and a reference would then point
        // at the following one or at nothing.
        const auto [type, frames, result] = plan.front();
        plan.erase(plan.begin());
        log.push_back("created " + std::to_string(type));
        // Ownership passes to the actor, which deletes the task when it ends; the "deleted"
        // entries in the log show it.
        return new CountedTask(this, type, frames, result, log);
    }
    void onTaskFinished(int32_t type, int32_t result) override
    {
        log.push_back("finished " + std::to_string(type) + " " + std::to_string(result));
    }

    std::vector<std::tuple<int32_t, int, int32_t>> plan;
    std::vector<std::string> log;
};
} // namespace

TEST_F(TerrainObjectTest, AnActorRunsOneTaskAtATimeAndTakesTheNextInTheSameFrame)
{
    time->tickGame = 0.5f;
    TestActor actor;
    actor.plan = {{1, 2, 2}, {22, 1, 0}};
    // Four frames are just enough. The first only creates task 1, the second updates it, the third
    // updates and ends it and creates task 22, and the fourth updates and ends that. Were the next
    // task taken a frame later, the last three entries would be missing.
    for (int frame = 0; frame < 4; ++frame)
        actor.updateTask();
    // The deletion comes before the report, so onTaskFinished is given the type and result as
    // values and cannot look at the task any more.
    EXPECT_EQ(actor.log, (std::vector<std::string>{"created 1", "update 1 5", "update 1 5", "deleted 1",
                                                   "finished 1 2", "created 22", "update 22 5", "deleted 22",
                                                   "finished 22 0"}));
    EXPECT_EQ(actor.getTask(), nullptr);

    // Ended from outside: deleted and reported with the result it had.
    actor.plan = {{26, 10, 2}};
    actor.log.clear();
    // One call only creates the task, which is why no update shows up in the log below.
    actor.updateTask();
    actor.onObjectRemoved(&actor);
    actor.finishTask();
    // With no task left, the second call does nothing: the log holds one deletion and one report.
    actor.finishTask();
    // The result is 0, not the planned 2, because the task hands over its planned result only when
    // its frames run out.
    EXPECT_EQ(actor.log, (std::vector<std::string>{"created 26", "removed", "deleted 26", "finished 26 0"}));
    actor.setDirection(Vector2(0, -1));
    EXPECT_EQ(actor.getDirection(), Vector2(0, -1));
}

TEST_F(TerrainObjectTest, EffectsLieAboveEveryObject)
{
    iGMTerrainEffect effect(Vector2(40, 100));
    // Effects start from 3000 and x adds nothing: 3000 + 100. The height does count, as the 25
    // loaded below shows, unlike for a carried object.
    EXPECT_FLOAT_EQ(effect.getDeep(), 3100.0f);
    EXPECT_TRUE(effect.isVisible());
    effect.loadUIni(addIniText(u"Config/fx.ini", "[FX]\nheight=\"25\"\n"), u"FX");
    EXPECT_FLOAT_EQ(effect.getHeight(), 25.0f);
    EXPECT_FLOAT_EQ(effect.getDeep(), 3125.0f);
    effect.setPosition(Vector2(0, 10));
    EXPECT_FLOAT_EQ(effect.getDeep(), 3035.0f);
}

namespace
{
// With the renderer's debug drawing on.
class TerrainObjectDebugTest : public TerrainObjectTest
{
protected:
    void SetUp() override
    {
        // Both switches are set before the base SetUp, so whatever it starts finds them already
        // on.
        settings.set(u"Debug", u"enable_debug_features", u"1");
        settings.set(u"Debug", u"show_sys_primitives", u"1");
        TerrainObjectTest::SetUp();
    }

    // The colours of the debug line vertices one process of the object draws.
    std::vector<uint32_t> debugColours(iGMTerrainObject& object)
    {
        // Earlier records are dropped first, so the result holds one frame only. The object is
        // processed between begin2D and end2D because it draws its debug lines while being
        // processed.
        device().clearRecords();
        graphics->beginFrame();
        graphics->begin2D();
        object.process();
        graphics->end2D();
        graphics->endFrame();
        std::vector<uint32_t> out;
        // Pictures are drawn in the same frame, so only line lists are kept. The vertices are
        // stored as raw bytes, hence the loop bound in multiples of the vertex size.
        for (const sRecordedDraw& draw : device().draws())
            if (draw.call.type == PT_LINELIST)
                for (size_t k = 0; k * sizeof(sSpriteVertex) < draw.vertices.size(); ++k)
                    out.push_back(vertexAt(draw, k).diffuse);
        return out;
    }
};
} // namespace

TEST_F(TerrainObjectDebugTest, TheTerrainsSwitchesDrawAreasAndPointsByWhetherTheyAreFree)
{
    cGMTerrain& field = makeTerrain();
    auto object = crates("collision_area=\"-20,-10; 20,-10; 20,10; -20,10\"\ncontrol_pos_offset=\"0,30\"\n"
                         "animal_points=\"0,-5\"\nanimal_sights=\"0,0\"\n");
    object->setPosition(Vector2(500, 400));
    // Debug drawing in the renderer is not enough by itself; nothing is drawn until the terrain's
    // own switch for that kind is on.
    EXPECT_TRUE(debugColours(*object).empty());

    field.setDebug(cGMTerrain::DEBUG_COLLISION_AREAS, true);
    // Four edges of two vertices each make the eight entries.
    EXPECT_EQ(debugColours(*object), std::vector<uint32_t>(8, 0xFFFFAA00u));
    field.setDebug(cGMTerrain::DEBUG_COLLISION_AREAS, false);

    // The control point lies on free ground; the animal point inside the
    // object's own obstacle once the object blocks the path finder.
    field.setDebug(cGMTerrain::DEBUG_CONTROL_POINTS, true);
    field.setDebug(cGMTerrain::DEBUG_ANIMAL_POINTS, true);
    // Nothing blocks the path finder yet, so both points show their free colours. Each point takes
    // four vertices, which is two lines.
    std::vector<uint32_t> colours = debugColours(*object);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFF0033FFu), 4);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFFAA00AAu), 4);
    Poly area;
    ASSERT_TRUE(object->getCollisionPoly(area));
    // A collision area blocks nothing until it is added as an obstacle. It covers x 480 to 520 and
    // y 390 to 410, so the animal point at (500, 395) is now blocked, while the control point at
    // (500, 430) stays outside.
    object->getHold().addObstacle(*field.getPathFinder(), area);
    colours = debugColours(*object);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xFFFF5500u), 4);
}

TEST_F(TerrainObjectTest, AnObjectGivesBackWhatItHeldWhenItGoes)
{
    cGMTerrain& field = makeTerrain();
    cGMNet& net = *field.getNet();
    const Vector2 place = net.getCellPos(8, 12);
    auto object = crates("collision_area=\"-20,-10; 20,-10; 20,10; -20,10\"\n");
    object->setPosition(place);
    // Cells and obstacle are taken by hand through the object's hold, one on the net and one in
    // the path finder, so that both kinds have to be given back.
    ASSERT_TRUE(object->getHold().tryTakeCells(net, place, Vector2(2, 2)));
    Poly area;
    ASSERT_TRUE(object->getCollisionPoly(area));
    object->getHold().addObstacle(*field.getPathFinder(), area);
    EXPECT_FALSE(net.fits(place, Vector2(2, 2)));
    EXPECT_FALSE(field.getPathFinder()->isFree(place));

    // Nothing is released by hand before this: deleting the object must free both grids. The
    // terrain has to be alive at this moment, since the hold gives back to its net and its path
    // finder.
    object.reset();
    EXPECT_TRUE(net.fits(place, Vector2(2, 2)));
    EXPECT_TRUE(field.getPathFinder()->isFree(place));
}
