// Shells and shell pools: a shell's way onto the beach and off it on a
// settable clock, the pool's day and night counts and shuffled passes, the
// shell a worker walks to, hover rules, mirrored pictures, the tutorial's
// shell, and the pool's record with hostile counts.

#include "zora/ShellPool.h"

#include "core/Math.h"
#include "shell/PictureHL.h"
#include "world/ObjectFactory.h"
#include "world/Overlay.h"
#include "zora/FarmFixtures.h"
#include "zora/UnlockTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
// Puts a small farm on disk in SetUp, with two kinds of pool, and lets each test build the pools
// it needs through pool(). Time moves only by the seconds handed to frame() and frameUntil(), so
// the tests can stop just before or just after a change of state.
class ShellTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        for (const char16_t* name : {u"Game/shell_1.png", u"Game/shell_2.png", u"Game/shell_1m.png",
                                     u"Game/shell_2m.png"})
            addTexture(name, 16, 16);
        addCurves(u"Config/Curves/shell.crv", {{"appear.scale", {0, 0, 1, 100}}});
        // The tests count on these times: one second hidden, half a second appearing, four seconds
        // lying ready. From its start to the moment it can be taken a shell needs 1.5 seconds.
        addIniText(cGMShell::FILE,
                   "[COMMON]\nclick_area=\"-10,-10;10,-10;10,10;-10,10\"\n"
                   "[PIC_SHELL]\npicture=\"Game/shell_1.png\"\npicture_1=\"Game/shell_1.png\"\n"
                   "picture_2=\"Game/shell_2.png\"\n"
                   "[PIC_SHELL_MIRRORED]\npicture=\"Game/shell_1m.png\"\npicture_1=\"Game/shell_1m.png\"\n"
                   "picture_2=\"Game/shell_2m.png\"\n"
                   "[SHELL]\ncurves_container=\"Config/Curves/shell.crv\"\nfolder=\"appear\"\n"
                   "time_before_appear=\"1,1\"\ntime_appear=\"0.5,0.5\"\ntime_wait_for_take=\"4,4\"\nvariants=\"2\"\n");
        // BEACH has five places but keeps only two shells out by day and none at night; ROCKS has
        // two mirrored places and keeps one out at any hour. The positions matter too: the
        // tutorial test relies on which of them lie up right.
        places("[BEACH]\ncan_live_day=\"2\"\ncan_live_night=\"0\"\ntotal=\"5\"\npos_on_beach_1=\"900,300\"\n"
               "pos_on_beach_2=\"700,300\"\npos_on_beach_3=\"850,520\"\npos_on_beach_4=\"950,450\"\n"
               "pos_on_beach_5=\"600,100\"\n"
               "[ROCKS]\ncan_live_day=\"1\"\ncan_live_night=\"1\"\nmirror_x=\"1\"\ntotal=\"2\"\n"
               "pos_on_beach_1=\"100,100\"\npos_on_beach_2=\"120,100\"\n");
    }
    // The pools and the overlay go before the stage they were built on. Left to the fixture's
    // destructor, they would be destroyed only after FarmStage::TearDown() had run.
    void TearDown() override
    {
        pools.clear();
        overlay.reset();
        FarmStage::TearDown();
    }

    void places(const std::string& text) { putIni(cGMShellPool::FILE, text); }

    // Builds a pool through the object factory, then loads the wanted section into it, which is
    // what makes its shells. The fixture owns the result; the reference stays good when more pools
    // are added, because the vector holds pointers and not the pools themselves.
    cGMShellPool& pool(const WString& section)
    {
        iGMTerrainObject* made = cGMObjectCreator::create(nullptr, OBJECT_TYPE_FAKE);
        auto* shellPool = dynamic_cast<cGMShellPool*>(made);
        EXPECT_NE(shellPool, nullptr);
        EXPECT_TRUE(shellPool->getShells().empty()) << "the registry's own section builds no shells";
        shellPool->loadUIni(resources->getUIni(cGMShellPool::FILE), section);
        pools.emplace_back(shellPool);
        return *shellPool;
    }

    static int count(const cGMShellPool& p, int32_t state)
    {
        return int(std::count_if(p.getShells().begin(), p.getShells().end(),
                                 [state](cGMShell* s) { return s->getState() == state; }));
    }

    // Goes by the order of the pool's list, not by which shell was ready first, and gives null
    // when none can be taken.
    static cGMShell* firstReady(const cGMShellPool& p)
    {
        for (cGMShell* shell : p.getShells())
            if (shell->hasItem())
                return shell;
        return nullptr;
    }

    std::vector<std::unique_ptr<cGMShellPool>> pools;
    // Set only by the night test; it stays null in the others.
    std::unique_ptr<cGMOverlay> overlay;
};
} // namespace

TEST_F(ShellTest, AShellAppearsWaitsToBeTakenAndIsReplacedByAnotherOneInShuffledPasses)
{
    // A fixed seed makes the shuffled order the same on each run.
    Math::srand(7);
    cGMShellPool& beach = pool(u"BEACH");
    ASSERT_EQ(beach.getShells().size(), 5u);
    EXPECT_EQ(beach.getKind(), OBJECT_KIND_SHELL_POOL);
    EXPECT_FALSE(beach.testHover(Vector2(900, 300)));
    cGMShell* first = beach.getShells()[0];
    EXPECT_EQ(first->getKind(), OBJECT_KIND_SHELL);
    EXPECT_EQ(first->getItemType(), ITEM_SHELL);
    EXPECT_EQ(first->getPosition(), Vector2(900, 300));

    // The day count of shells starts waiting at once, hidden.
    frame(0.1f);
    EXPECT_EQ(beach.getActiveCount(), 2);
    EXPECT_EQ(count(beach, cGMShell::STATE_WAITING), 2);
    EXPECT_EQ(count(beach, cGMShell::STATE_IDLE), 3);
    // After "time_before_appear" they appear with their curve, and after
    // "time_appear" they lie there to be taken.
    frameUntil(0.1f, 8, [] { return false; });
    // The condition never holds, so all eight frames are played: 0.1 + 8 x 0.1 = 0.9 seconds,
    // still short of the one second of waiting. The next frame brings the clock to 1.2.
    EXPECT_EQ(count(beach, cGMShell::STATE_WAITING), 2);
    frame(0.3f);
    EXPECT_EQ(count(beach, cGMShell::STATE_APPEARING), 2);
    cGMShell* appearing = *std::find_if(beach.getShells().begin(), beach.getShells().end(),
                                        [](cGMShell* s) { return s->getState() == cGMShell::STATE_APPEARING; });
    EXPECT_TRUE(appearing->getPicture()->isVisible());
    // A shell is seen before it can be taken: while its curve runs the picture is visible, yet
    // there is no item and no hover.
    EXPECT_FALSE(appearing->hasItem());
    EXPECT_FALSE(appearing->testHover(appearing->getPosition())) << "an appearing shell is not hovered";
    frame(0.5f);
    EXPECT_EQ(count(beach, cGMShell::STATE_READY), 2);
    EXPECT_TRUE(appearing->testHover(appearing->getPosition()));

    // Taken shells are replaced; each pass over the list starts every shell
    // once before any starts again.
    std::vector<cGMShell*> taken;
    // Ten takes are two passes' worth for five shells. A replacement needs 1.5 seconds, well
    // inside the 20 x 0.25 = 5 seconds allowed for each.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(frameUntil(0.25f, 20, [&] { return firstReady(beach) != nullptr; }));
        cGMShell* shell = firstReady(beach);
        shell->takeItem();
        EXPECT_FALSE(shell->hasItem());
        EXPECT_FALSE(shell->getPicture()->isVisible());
        EXPECT_LE(beach.getActiveCount(), 2);
        taken.push_back(shell);
    }
    // The shells come in the order they were started: the first pass
    // starts each of the five once.
    EXPECT_EQ(std::set<cGMShell*>(taken.begin(), taken.begin() + 5).size(), 5u);
}

TEST_F(ShellTest, AShellAWorkerWalksToStaysUntilItIsTakenAndOthersExpire)
{
    cGMShellPool& rocks = pool(u"ROCKS");
    ASSERT_TRUE(frameUntil(0.1f, 30, [&] { return firstReady(rocks) != nullptr; }));
    cGMShell* shell = firstReady(rocks);
    int gone = 0;
    // MethodDelegate0 calls a member function on an object, so the count is kept through a small
    // struct that points at the local number.
    struct Counter
    {
        int* n;
        void bump() { ++*n; }
    } counter{&gone};
    shell->getGoneEvent().add(new MethodDelegate0<Counter, void>(&counter, &Counter::bump));

    World::TestOrders orders;
    // Makes it look as if one order leads to the shell, which must hold it in place past its time.
    orders.waypoints = 1;
    // 20 x 0.5 = 10 seconds, far beyond the four a ready shell waits.
    frameUntil(0.5f, 20, [] { return false; });
    EXPECT_TRUE(shell->hasItem()) << "its wait is over, but a worker is on the way";
    EXPECT_EQ(gone, 0);
    // With the order gone the overdue shell must leave on the very next frame, raise its event
    // exactly once, and free the single place for its neighbour.
    orders.waypoints = 0;
    frame(0.1f);
    EXPECT_FALSE(shell->hasItem());
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(rocks.getActiveCount(), 1) << "the other shell of the pair took its turn";
}

TEST_F(ShellTest, AtNightOnlyTheNightCountIsKeptAndShellsOutStayTillTheyGo)
{
    addIniText(u"Config/Game/Terrain/overlay.ini", "[COMMON]\n[DAY]\n[NIGHT]\n");
    overlay = std::make_unique<cGMOverlay>(nullptr, u"Config/Game/Terrain/overlay.ini");
    overlay->deactivate();
    cGMShellPool& beach = pool(u"BEACH");
    // Two shells have to be started while it is still day; the rest of the test follows what
    // becomes of them at night.
    frame(0.1f);
    ASSERT_EQ(beach.getActiveCount(), 2);
    overlay->toggleNight();
    ASSERT_TRUE(overlay->isNight());
    frame(0.1f);
    EXPECT_EQ(beach.getLimit(), 0);
    // The limit is already 0, but a shell started by day still finishes its way out and can be
    // taken.
    ASSERT_TRUE(frameUntil(0.1f, 30, [&] { return firstReady(beach) != nullptr; }));
    firstReady(beach)->takeItem();
    // One shell was taken by hand; the other runs out its four seconds within these ten, and
    // neither is replaced.
    frameUntil(0.5f, 20, [] { return false; });
    EXPECT_EQ(beach.getActiveCount(), 0);
    EXPECT_EQ(count(beach, cGMShell::STATE_IDLE), 5) << "no shell starts at night";
    // Back by day, a single frame is enough to start two shells again.
    overlay->toggleNight();
    frame(0.1f);
    EXPECT_EQ(beach.getActiveCount(), 2);
}

TEST_F(ShellTest, ShellsCannotBeHoveredBelowTheirLevelOrOutsideTheNormalMode)
{
    Farm::UnlockTables tables(files, *resources, "SHELL");
    cGMShellPool& rocks = pool(u"ROCKS");
    // The shell still comes out and becomes ready on a level that has not unlocked it; the level
    // only decides whether it can be hovered.
    ASSERT_TRUE(frameUntil(0.1f, 30, [&] { return firstReady(rocks) != nullptr; }));
    cGMShell* shell = firstReady(rocks);
    EXPECT_FALSE(shell->testHover(shell->getPosition())) << "level 1 has no shells yet";
    tables.setLevel(2);
    EXPECT_TRUE(shell->testHover(shell->getPosition()));
    // The click area reaches 10 to each side of the shell, so a point 30 to the right misses it.
    EXPECT_FALSE(shell->testHover(shell->getPosition() + Vector2(30, 0)));
    host.mode = iGMObjectHost::MODE_MOVE;
    EXPECT_FALSE(shell->testHover(shell->getPosition()));
    host.mode = iGMObjectHost::NO_LEVEL;
    EXPECT_FALSE(shell->testHover(shell->getPosition()));
}

TEST_F(ShellTest, AMirroredPoolsShellsUseTheMirroredPictures)
{
    cGMShellPool& rocks = pool(u"ROCKS");
    cGMShellPool& beach = pool(u"BEACH");
    for (cGMShell* shell : rocks.getShells()) {
        // Mirroring shows in two places: the holder carries the flip flag, and the picture comes
        // from the mirrored set. Variant 2, for example, must show "Game/shell_2m.png" here and
        // "Game/shell_2.png" on the beach.
        EXPECT_TRUE(shell->getHolder()->getTransformFlag(UI::cControl::TF_MIRROR_X));
        const std::string texture = toUTF8(shell->getPicture()->getTextureName(0));
        EXPECT_EQ(texture, "Game/shell_" + std::to_string(shell->getVariant()) + "m.png");
    }
    for (cGMShell* shell : beach.getShells())
        EXPECT_EQ(toUTF8(shell->getPicture()->getTextureName(0)),
                  "Game/shell_" + std::to_string(shell->getVariant()) + ".png");
}

TEST_F(ShellTest, TheTutorialPointsAtTheFirstShellUpRightElseTheFirstOne)
{
    // The search is static and takes no pool, so with none built it must cope with finding
    // nothing.
    EXPECT_EQ(cGMShellPool::findTutorialShell(), nullptr);
    cGMShellPool& rocks = pool(u"ROCKS");
    EXPECT_EQ(cGMShellPool::findTutorialShell(), rocks.getShells()[0]) << "no shell lies up right";
    cGMShellPool& beach = pool(u"BEACH");
    // The rocks were built first, yet a shell that does lie up right wins over the fallback.
    EXPECT_EQ(cGMShellPool::findTutorialShell(), beach.getShells()[0]);
    // At 800,300 the first shell no longer counts as up right. The search passes the second and
    // third and stops at the fourth, at 950,450.
    beach.getShells()[0]->setPosition(Vector2(800, 300));
    EXPECT_EQ(cGMShellPool::findTutorialShell(), beach.getShells()[3]);
}

TEST_F(ShellTest, APoolsRecordBringsItsShellsBackAndHostileCountsBuildNoMoreThanTheBytesHold)
{
    cGMShellPool& rocks = pool(u"ROCKS");
    ASSERT_TRUE(frameUntil(0.1f, 30, [&] { return firstReady(rocks) != nullptr; }));
    // Lets some time pass after the shell became ready, so that the saved timer is not simply a
    // fresh one.
    frame(0.5f);
    sSerializationRecord record;
    rocks.save(record);

    // This section names no places and no counts, so the shells and the limit checked below can
    // only have come from the record.
    places("[FAKE]\n");
    cGMShellPool& copy = pool(u"FAKE");
    ASSERT_TRUE(copy.getShells().empty());
    // Reading starts at the buffer's position, so it is set back to the start after the writing.
    record.data.position = 0;
    copy.load(record);
    ASSERT_EQ(copy.getShells().size(), 2u);
    EXPECT_EQ(copy.getActiveCount(), rocks.getActiveCount());
    EXPECT_EQ(copy.getLimit(), 1);
    for (size_t i = 0; i < 2; ++i) {
        const cGMShell* a = rocks.getShells()[i];
        const cGMShell* b = copy.getShells()[i];
        EXPECT_EQ(b->getPosition(), a->getPosition());
        EXPECT_EQ(b->getState(), a->getState());
        EXPECT_EQ(b->getVariant(), a->getVariant());
        EXPECT_TRUE(b->getHolder()->getTransformFlag(UI::cControl::TF_MIRROR_X));
        if (a->getState() == cGMShell::STATE_READY) {
            EXPECT_FLOAT_EQ(b->getStateTimer(), a->getStateTimer());
        }
    }

    // A record that claims more shells than its bytes hold, and states and
    // variants that do not exist.
    const struct
    {
        // The number of shells the record says it holds.
        uint32_t claimed;
        // How many shells' bytes really follow that number.
        uint32_t written;
        int32_t state;
        // The shells expected after loading. The first case claims 0xFFFFFFFF, holds one and
        // builds one; the last has an honest count of two but a state of 77, and both its shells
        // are still built.
        size_t built;
    } cases[] = {{0xFFFFFFFFu, 1, 3, 1}, {1000000u, 0, 0, 0}, {2, 2, 77, 2}};
    for (const auto& c : cases) {
        sSerializationRecord hostile;
        // The record carries no field names, so the order and width of these values must match
        // what load() reads. The claimed count comes last, right before the shells; a change to
        // the saved layout has to be repeated here.
        hostile.data.writeValue(uint32_t(9));
        hostile.data.writeValue(int32_t(1000));
        hostile.data.writeValue(int32_t(-5));
        hostile.data.writeValue(uint32_t(3));
        hostile.data.writeValue(uint32_t(3));
        hostile.data.writeValue(c.claimed);
        for (uint32_t i = 0; i < c.written; ++i) {
            hostile.data.writeValue(Vector2(10.0f * float(i), 5.0f));
            hostile.data.writeValue(uint32_t(99));
            hostile.data.writeValue(uint8_t(0));
            hostile.data.writeValue(uint8_t(0));
            hostile.data.writeValue(c.state);
            hostile.data.writeValue(1.0f);
            hostile.data.writeValue(0.0f);
            hostile.data.writeValue(2.0f);
        }
        cGMShellPool& target = pool(u"FAKE");
        hostile.data.position = 0;
        target.load(hostile);
        ASSERT_EQ(target.getShells().size(), c.built) << c.claimed;
        // The index may equal the size, which is one past the last shell; for the record without
        // shells it has to be 0.
        EXPECT_LE(target.getSpawnIndex(), target.getShells().size());
        for (cGMShell* shell : target.getShells()) {
            // Whatever the record said, a loaded shell has one of the two variants that have
            // pictures, and a state from the known range.
            EXPECT_GE(shell->getVariant(), 1u);
            EXPECT_LE(shell->getVariant(), 2u);
            EXPECT_GE(shell->getState(), cGMShell::STATE_IDLE);
            EXPECT_LE(shell->getState(), cGMShell::STATE_READY);
        }
        // The pool counts the shells really out, so it keeps spawning.
        frame(0.1f);
        EXPECT_LE(target.getActiveCount(), int32_t(target.getShells().size()));
    }
}
