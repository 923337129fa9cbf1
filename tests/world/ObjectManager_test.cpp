// The object manager: buying, placing, moving, selling and removing objects
// with the cells, soil cells and obstacles they hold; the start objects of a
// level; the hover pass; the searches; a save with a second farmer; and the
// end of a level while tasks still refer to other objects.

#include "core/Timer.h"
#include "core/UIni.h"
#include "shell/Cursor.h"
#include "shell/SerializationManager.h"
#include "shell/UserData.h"
#include "support/FakeAnimal.h"
#include "support/FakeFeeder.h"
#include "support/FakeSlave.h"
#include "support/LevelRoot.h"
#include "support/RaisedMessage.h"
#include "support/StrictShop.h"
#include "world/Task.h"
#include "world/Net.h"
#include "world/ObjectFactory.h"
#include "world/ObjectFixtures.h"
#include "world/ObjectManager.h"
#include "world/PathFinder.h"
#include "world/SoilNet.h"
#include "world/FieldQueries.h"
#include "world/ItemSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Objects alive right now, for tasks that must not reach a deleted one.
std::set<const void*> g_alive;

// The level's answers (the counts are the managers' own).
class Host : public StrictObjectHost
{
public:
    int32_t getInteractionMode() const override { return mode; }
    bool isCursorOverHud() const override { return overHud; }
    // No lesson runs.
    iGMTerrainObject* getLessonArrowTarget() const override { return nullptr; }

    // SetUp installs this host over the stage's own TestHost, so the manager reads the mode from
    // here; setting host.mode would not change the hover pass. The flag is read when asked, so a
    // test may switch it between two calls of updateHover.
    int32_t mode = MODE_NORMAL;
    bool overHud = false;
};

// A plain object of a kind and type on the terrain, whose life is tracked.
class Thing : public World::TestObject
{
public:
    // The type goes into the object's key through rekey, and the key is where getClid, and with it
    // the counts and searches by type, finds it. Kind and type are separate arguments and nothing
    // checks that they match.
    Thing(int32_t kind, int32_t type) : World::TestObject(kind)
    {
        SerializationManager::rekey(this, type);
        // TestObject is built with no parent, so the object joins the terrain here. Without a
        // running terrain it simply stays loose.
        if (cGMTerrain* terrain = cGMTerrain::getInstance())
            terrain->pinChild(this, false);
        // The set holds bare addresses and is never used to reach an object, so a test may ask
        // about a pointer after its object was deleted.
        g_alive.insert(this);
    }
    // The entry goes before the base destructors run, so an object counts as gone from the moment
    // its destruction starts.
    ~Thing() override { g_alive.erase(this); }
};

// A plant reduced to what the manager asks of it: an item type for the searches by plant, and a
// growth state that is a plain number. It does not grow by itself; a test writes the state to make
// it ripe.
class Plant : public iGMItemSource, public iGMPlantGrowth
{
public:
    Plant(cComponent* parent, int32_t type, int32_t item) : iGMItemSource(parent)
    {
        SerializationManager::rekey(this, type);
        // This is what tells one test plant from another, because Bed gives all its plants the
        // same object type whatever the seed.
        m_item_type = item;
        picture = new cPictureHL(this);
        pinChild(picture, true);
        picture->show();
        setMainPicture(picture);
        show();
        enable();
        activate();
    }
    int32_t getKind() const override { return OBJECT_KIND_PLANT; }
    bool hasItem() override { return false; }
    void takeItem() override {}
    int32_t getState() const override { return state; }
    // Taking a plant away shows here as a state, not as a deletion: after a sale the test still
    // reads STATE_REMOVED from the living plant.
    void setState(int32_t s) override { state = s; }

    cPictureHL* picture = nullptr;
    int32_t state = 0;
};

// A bed with the parts the manager asks about: a round area for hit tests, a count of life cycles
// left, and room for one plant. Its place on the soil net is not kept here but in the hold that
// the manager fills when it places the bed.
class Bed : public Thing, public iGMSoilBed
{
public:
    Bed() : Thing(OBJECT_KIND_SOIL, OBJECT_TYPE_SOIL) {}
    bool containsPoint(const Vector2& point) override
    {
        // A circle around the bed's position with the edge left out. For a bed at (500, 300) the
        // point (505, 310) is about 11.2 away and inside; a point exactly 40 away is outside.
        return (point - getPosition()).length() < 40.0f;
    }
    // Setting cycles to 0 makes the bed a dead one, which the manager may remove whole once it has
    // no plant.
    bool hasLifeCycles() const override { return cycles > 0; }
    void updateCorners() override { ++cornerUpdates; }
    bool createPlant(int32_t seedKind) override
    {
        // The linked object, not the plant pointer, marks the bed as taken. Whoever removes a
        // plant by hand must unlink it as well, or the bed goes on refusing new ones.
        if (getLinkedCount() > 0)
            return false;
        // The seed kind is passed on unchanged as the plant's item, so a search must ask for the
        // very value given here: a bed sown with ITEM_TANGERINE_SEED does not hold ITEM_TANGERINE.
        plant = new Plant(this, OBJECT_TYPE_PLANT_TANGERINE, seedKind);
        pinChild(plant, false);
        addLinked(plant);
        // The manager keeps a list of plants apart from the bed's link, so the plant has to be
        // entered in both. This needs a running manager.
        cGMObjectManager::getInstance()->addPlant(plant);
        return true;
    }

    Plant* plant = nullptr;
    int32_t cycles = 2;
    int cornerUpdates = 0;
};

// A bowl starts dry; a test fills it by writing the amount directly.
class Bowl : public Thing, public iGMWaterHolder
{
public:
    Bowl() : Thing(OBJECT_KIND_DRINKING_BOWL, OBJECT_TYPE_DRINKING_BOWL) {}
    void setWater(int32_t amount) override { water = amount; }
    bool hasWater() const override { return water > 0; }
    void empty() override { water = 0; }
    int32_t water = 0;
};

// A task that leans on an object when it goes, as lead and bell tasks do.
class LeaningTask : public iGMTask
{
public:
    // The vector is held by reference and written to when the task ends, so it has to outlive the
    // task.
    LeaningTask(iGMActor* actor, const void* target, std::vector<bool>& seen)
        : iGMTask(actor), m_target(target), m_seen(seen)
    {
    }
    // Notes whether the target was still alive at the moment the task ended. The pointer is just
    // looked up in g_alive and not followed, so the check works even when the target has already
    // been deleted.
    ~LeaningTask() override { m_seen.push_back(g_alive.count(m_target) == 1); }
    int32_t getType() const override { return 2; }
    void update(float) override {}
    int32_t getPhase() const override { return 0; }

private:
    const void* m_target;
    std::vector<bool>& m_seen;
};

// An actor whose task reports, when it ends, whether the target still lived. Its kind is the same
// for farmer and helper; the type given to the constructor decides which of the two it is.
class Walker : public iGMActor
{
public:
    Walker(int32_t type, const void* target, std::vector<bool>& seen)
        : iGMActor(cGMTerrain::getInstance()), m_target(target), m_seen(seen)
    {
        SerializationManager::rekey(this, type);
        show();
        enable();
        activate();
    }
    int32_t getKind() const override { return OBJECT_KIND_CHARACTER; }
    float getWorkSpeed(int32_t) override { return 1.0f; }
    float getMoveSpeed(int32_t) override { return 1.0f; }
    // The task belongs to the walker and carries the walker's target and result vector, so one
    // task made and ended adds one entry to the vector.
    iGMTask* createTask() override { return new LeaningTask(this, m_target, m_seen); }

private:
    const void* m_target;
    std::vector<bool>& m_seen;
};

// A working animal whose life the tests watch.
class Donkey : public Fixtures::FakeSlave
{
public:
    Donkey() : FakeSlave(cGMTerrain::getInstance())
    {
        ready = true;
        // Entered by hand because a donkey does not come from Thing, which does this for the other
        // objects.
        g_alive.insert(this);
    }
    ~Donkey() override { g_alive.erase(this); }
};

// Runs a real object manager on the stage's terrain, with the level's answers, the shop and the
// tutorial replaced by test doubles. A test starts with a balance of 1000, an empty field and one
// storehouse type priced 100 for the first and 150 for the second.
class ObjectManagerTest : public World::ObjectStage
{
protected:
    // A bed at 600,500 on the field with a tree the height given above it,
    // both clickable where the ini says.
    Bed* bedWithTree(iUIni* click, float treeAbove)
    {
        auto* bed = new Bed;
        // The qualified name calls the base's own loader and passes by overrides further down, so
        // just the common settings such as the click area are read.
        bed->iGMTerrainObject::loadUIni(click, u"COMMON");
        bed->setPosition(Vector2(600, 500));
        manager->addObject(bed);
        bed->createPlant(ITEM_TANGERINE_SEED);
        bed->plant->iGMTerrainObject::loadUIni(click, u"COMMON");
        // The plant is a child of the bed, so its position counts from the bed's. With -40 the
        // tree stands at (600, 460); a negative value puts it higher on the screen.
        bed->plant->setPosition(Vector2(0, treeAbove));
        return bed;
    }
    void SetUp() override
    {
        // The base comes first because it installs its own hosts; the lines below then replace or
        // remove some of them.
        ObjectStage::SetUp();
        iGMObjectHost::install(&levelHost);
        // The shop double is strict, so this one call has to be given an answer. It collects the
        // type names, which lets a test see both what was reported and how often.
        shop.on.onObjectBought = [this](const WString& typeName) { boughtTypes.push_back(typeName); };
        iGMShop::install(&shop);
        // The running object manager answers the field's questions.
        iGMFieldHost::install(nullptr);
        // The lesson's flag is read at the time of asking, so a test can forbid and allow things
        // midway by writing lesson.allowed.
        iGMLessonHost::install(&lesson);
        addTexture(u"Game/Objects/storehouse.png", 100, 80);
        // With an offset of 0,0 the footprint starts at the storehouse's own position, so freeAt
        // at that point asks about exactly the cells it takes. The collision area reaches 20 to
        // either side and 10 up and down, so the same point also stops being walkable.
        addIniText(u"Config/Game/Objects/storehouse.ini",
                   "[COMMON]\npicture=\"Game/Objects/storehouse.png\"\ncells_amount=\"2,2\"\n"
                   "first_cell_offset=\"0,0\"\ncollision_area=\"-20,-10; 20,-10; 20,10; -20,10\"\n"
                   "click_area=\"0,0; 100,0; 100,80; 0,80\"\n");
        addIniText(u"Config/Game/character.ini", "[COMMON]\n");
        // A list of costs gives the price by how many already stand: the first storehouse is 100,
        // the next 150. The single values belong to the plant and the crates.
        addIniText(u"Config/Game/Shop/sh_products.ini",
                   "[STOREHOUSE]\ncost=\"100,150\"\n[PLANT_TANGERINE]\ncost=\"40\"\n[CRATES]\ncost=\"30\"\n");
        userData = std::make_unique<cUserData>();
        userData->setMode(0);
        userData->restoreBalance(1000);
        // The terrain has to stand before anything is created, as objects take it for their parent
        // and the manager works on its nets.
        makeTerrain();
        level = std::make_unique<Fixtures::LevelRoot>();
        manager = std::make_unique<cGMObjectManager>(level.get());
    }
    void TearDown() override
    {
        // The order matters: the manager goes first, ending tasks and deleting the listed objects
        // while their terrain and level still exist. A test may have reset it already, and then
        // this does nothing. The terrain itself goes last, in the base.
        manager.reset();
        level.reset();
        userData.reset();
        // The shop is the one host the base knows nothing of. The level host and the lesson are
        // taken off by the base's own TearDown.
        iGMShop::install(nullptr);
        ObjectStage::TearDown();
    }

    // The object is created and positioned but holds no cells and is in no list. Callers use
    // placeObject to take the cells and addObject to list it, and several tests use one without
    // the other.
    iGMTerrainObject* storehouse(const Vector2& at)
    {
        iGMTerrainObject* object = cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_STOREHOUSE);
        object->setPosition(at);
        return object;
    }
    // Whether the storehouse footprint is free at the point.
    bool freeAt(const Vector2& at) { return terrain->getNet()->fits(at, Vector2(2, 2)); }
    bool walkable(const Vector2& at) { return terrain->getPathFinder()->isFree(at); }
    // Counts log lines of warning level that contain the text anywhere. Lines of other levels are
    // left out even when they match.
    size_t warnings(const std::string& part) const
    {
        size_t n = 0;
        for (const auto& [lvl, text] : logs.log.lines)
            n += lvl == LOG_WARNING && text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    Host levelHost;
    // The shop hears of each purchase put down.
    StrictShop shop;
    std::vector<WString> boughtTypes;
    std::unique_ptr<cUserData> userData;
    std::unique_ptr<Fixtures::LevelRoot> level;
    std::unique_ptr<cGMObjectManager> manager;
    // These two cells lie 8 columns and 12 rows apart, so a 2 by 2 storehouse on one leaves the
    // other free. Tests add a few units to them to see an object snap back onto the cell.
    const Vector2 cellA{160.0f, 80.0f};   // cell (4, 4)
    const Vector2 cellB{416.0f, 272.0f};  // cell (12, 16)
};
} // namespace

TEST_F(ObjectManagerTest, ASecondManagerIsRefused)
{
    EXPECT_EQ(Fixtures::raisedMessage([] { cGMObjectManager second(nullptr); }), "Object already exists.");
    // The constructor that failed must not have replaced or cleared the running instance.
    EXPECT_EQ(cGMObjectManager::getInstance(), manager.get());
}

TEST_F(ObjectManagerTest, PlacingTakesCellsAndObstacleAndRemovingGivesBackOnlyWhatWasTaken)
{
    // Put 5 and 3 units beside the cell on purpose, so the position check below proves that
    // placing snaps.
    iGMTerrainObject* a = storehouse(cellA + Vector2(5, 3));
    manager->placeObject(a, false);
    manager->addObject(a);
    // Snapped onto the cell, footprint and collision area held.
    EXPECT_EQ(a->getPosition(), cellA);
    EXPECT_FALSE(freeAt(cellA));
    EXPECT_FALSE(walkable(cellA));
    // The object's hold records what it took itself. Removal works from this record, which is why
    // a refused object cannot give away its neighbour's cells.
    EXPECT_TRUE(a->getHold().holdsCells());

    // A second one on the same cells is refused and holds nothing...
    iGMTerrainObject* b = storehouse(cellA);
    // Refusal shows as an empty hold rather than as an error; the object stays alive and the
    // caller may still list it.
    manager->placeObject(b, false);
    EXPECT_TRUE(b->getHold().holdsNothing());
    // ...and through a load both are listed, only the first stands.
    manager->addObject(b);
    manager->placeAllObjects();
    EXPECT_TRUE(b->getHold().holdsNothing());
    // The count goes by the list, so the refused storehouse is counted although it holds nothing.
    EXPECT_EQ(manager->countObjects(OBJECT_TYPE_STOREHOUSE), 2u);

    // Removing the refused one leaves the first one's cells and obstacle.
    manager->removeObject(b, true);
    // The deleted one had an empty hold, so nothing was released on its behalf.
    EXPECT_FALSE(freeAt(cellA));
    EXPECT_FALSE(walkable(cellA));
    EXPECT_EQ(manager->countObjects(OBJECT_TYPE_STOREHOUSE), 1u);

    // Passing false takes the object off the field but leaves it alive for the caller, who must
    // delete it.
    manager->removeObject(a, false);
    EXPECT_TRUE(freeAt(cellA));
    EXPECT_TRUE(walkable(cellA));
    EXPECT_FALSE(manager->contains(a));
    // Not in the list any more: a second removal is harmless.
    manager->removeObject(a, true);
    // Still the test's to free. The first removal kept it alive, and the second, though told to
    // delete, found it no longer listed and left it alone.
    delete a;
}

TEST_F(ObjectManagerTest, BroadcastsReachEveryObjectOfTheList)
{
    struct Listener : Thing
    {
        Listener() : Thing(OBJECT_KIND_STOREHOUSE, OBJECT_TYPE_STOREHOUSE) {}
        void onObjectRemoved(iGMTerrainObject* o) override { removed.push_back(o); }
        void onObjectPlaced(iGMTerrainObject* o) override { placed.push_back(o); }
        std::vector<iGMTerrainObject*> removed, placed;
    };
    auto* listener = new Listener;
    manager->addObject(listener);
    iGMTerrainObject* crate = storehouse(cellB);
    // Placing and listing are two calls, yet together they must announce the crate a single time;
    // the comparison below would show a second entry.
    manager->placeObject(crate, false);
    manager->addObject(crate);
    manager->removeObject(crate, true);
    EXPECT_EQ(listener->placed, std::vector<iGMTerrainObject*>{crate});
    // The crate is already deleted here. The listener's stored pointer is compared by address and
    // must not be followed.
    EXPECT_EQ(listener->removed, std::vector<iGMTerrainObject*>{crate});
}

TEST_F(ObjectManagerTest, BuyingPaysAndPlacesAndShortMoneyKeepsTheObjectAtTheCursor)
{
    // The storehouse on cellB does two jobs: it raises the price of the next one to 150 and later
    // blocks the cells the purchase is tried on.
    iGMTerrainObject* first = storehouse(cellB);
    manager->placeObject(first, false);
    manager->addObject(first);

    iGMTerrainObject* bought = cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_STOREHOUSE);
    // From here the purchase hangs at the cursor and the level's time stands still until it is
    // either bought or dropped.
    manager->beginPlacing(bought);
    EXPECT_EQ(manager->getCarried(), bought);
    EXPECT_TRUE(bought->isFlying());
    EXPECT_TRUE(level->getTimer()->isPaused());

    // The second storehouse costs 150; 149 is not enough.
    userData->restoreBalance(149);
    bought->setPosition(cellA);
    // A refusal changes nothing: no money is taken, no cells are held, the object stays carried
    // and the time stays paused, so the player can try again.
    EXPECT_FALSE(manager->buyCarriedObject());
    EXPECT_EQ(int(userData->getBalance()), 149);
    EXPECT_EQ(manager->getCarried(), bought);
    EXPECT_TRUE(freeAt(cellA));
    EXPECT_TRUE(level->getTimer()->isPaused());

    // Over the first one the net refuses.
    userData->restoreBalance(200);
    bought->setPosition(cellB);
    // The balance of 200 would cover the price of 150, so here the place is the reason for the
    // refusal. No money may be gone by the time the place is found to be taken.
    EXPECT_FALSE(manager->buyCarriedObject());
    EXPECT_EQ(int(userData->getBalance()), 200);

    bought->setPosition(cellA);
    EXPECT_TRUE(manager->buyCarriedObject());
    // 200 less the second price of 150.
    EXPECT_EQ(int(userData->getBalance()), 50);
    EXPECT_EQ(manager->getCarried(), nullptr);
    EXPECT_FALSE(bought->isFlying());
    EXPECT_TRUE(manager->contains(bought));
    EXPECT_FALSE(freeAt(cellA));
    EXPECT_FALSE(level->getTimer()->isPaused());
    // A single entry also shows that the two refused attempts were not reported to the shop.
    EXPECT_EQ(boughtTypes, std::vector<WString>{u"STOREHOUSE"});
    // With nothing carried there is nothing to buy, and the call answers false.
    EXPECT_FALSE(manager->buyCarriedObject());

    // A purchase dropped is deleted and the time runs again.
    auto* dropped = new Thing(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    // A Thing is used here because its life is tracked in g_alive, which lets the test see the
    // deletion.
    manager->beginPlacing(dropped);
    EXPECT_EQ(g_alive.count(dropped), 1u);
    manager->cancelPlacing();
    EXPECT_EQ(g_alive.count(dropped), 0u);
    EXPECT_EQ(manager->getCarried(), nullptr);
    EXPECT_FALSE(level->getTimer()->isPaused());
}

TEST_F(ObjectManagerTest, SellingPaysTheLastPriceAndKeepsTheLastEssentialObject)
{
    iGMTerrainObject* first = storehouse(cellA);
    manager->placeObject(first, false);
    manager->addObject(first);
    iGMTerrainObject* second = cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_STOREHOUSE);
    EXPECT_EQ(second->getCost(true), 150u);
    // Bought through the cursor, so it is paid for: 1000 less 150 leaves 850. The first storehouse
    // was put down directly and cost nothing.
    manager->beginPlacing(second);
    second->setPosition(cellB);
    ASSERT_TRUE(manager->buyCarriedObject());
    EXPECT_EQ(int(userData->getBalance()), 850);

    // Either of the two sells for what the last one cost.
    manager->sellObject(first);
    // The sale pays 150 and not 100, even though the object sold is the first one: 850 plus 150 is
    // 1000.
    EXPECT_EQ(int(userData->getBalance()), 1000);
    EXPECT_FALSE(manager->contains(first));
    EXPECT_TRUE(freeAt(cellA));
    ASSERT_EQ(effects.scores.size(), 1u);
    EXPECT_EQ(effects.scores[0], u"150$");
    // The point was recorded when the effect was asked for, so it can be checked after the sold
    // object has left the field.
    EXPECT_EQ(effects.scorePoints[0], cellA);

    // The last storehouse stays.
    manager->sellObject(second);
    EXPECT_TRUE(manager->contains(second));
    EXPECT_EQ(int(userData->getBalance()), 1000);

    // Nothing the tutorial forbids is sold.
    auto* crate = new Thing(OBJECT_KIND_TOOLS, OBJECT_TYPE_TOOLS);
    manager->addObject(crate);
    // The crate is on the list, so its staying is down to this flag.
    lesson.allowed = false;
    manager->sellObject(crate);
    EXPECT_TRUE(manager->contains(crate));
}

TEST_F(ObjectManagerTest, ABedWithAPlantLosesOnlyItsPlant)
{
    // The bed's footprint starts 32 units left of its position, which is the centre line between
    // its two columns of cells.
    addIniText(u"Config/Test/bed.ini", "[COMMON]\ncells_amount=\"2,2\"\nfirst_cell_offset=\"-32,0\"\n");
    auto* bed = new Bed;
    bed->iGMTerrainObject::loadUIni(resources->getUIni(u"Config/Test/bed.ini"), u"COMMON");
    bed->setPosition(terrain->getSoilNet()->getCellPos(2, 2));
    manager->addObject(bed);
    manager->placeAllObjects();
    ASSERT_TRUE(bed->getHold().holdsSoilCell());
    ASSERT_TRUE(bed->createPlant(ITEM_TANGERINE_SEED));
    // The ini has no such section, so the bed's cell settings do not reach the plant.
    bed->plant->iGMTerrainObject::loadUIni(resources->getUIni(u"Config/Test/bed.ini"), u"NONE");
    EXPECT_EQ(manager->getPlants().size(), 1u);

    manager->sellObject(bed);
    EXPECT_TRUE(manager->contains(bed));
    // Selling a bed that bears a plant is turned into selling the plant. The plant is told through
    // its state, the 40 paid is the plant's own price, and the bed keeps its soil cell.
    EXPECT_EQ(bed->plant->state, iGMPlantGrowth::STATE_REMOVED);
    EXPECT_EQ(effects.scores, std::vector<WString>{u"40$"});
    EXPECT_TRUE(bed->getHold().holdsSoilCell());

    // Empty and dead, it goes with its cells; its soil cell, which the bed
    // gave back when it died, is not released a second time.
    bed->removeLinked(bed->plant);
    // Taken apart in order: first the link, then the manager's list, then the object, so neither
    // the bed nor the list is left with a pointer to a deleted plant.
    manager->removePlant(bed->plant);
    delete bed->plant;
    bed->plant = nullptr;
    // Copied by value, because removing the bed clears the hold this is read from and the cell is
    // needed again at the end.
    const Point2 soilCell = *bed->getHold().getSoilCell();
    cGMSoilNet& soilNet = *terrain->getSoilNet();
    // Done by the test in the bed's place, since this simple Bed does not give its cell back when
    // its cycles run out. The hold still names the cell at this point.
    soilNet.release(soilCell);
    bed->cycles = 0;
    // With no plant and no cycles left the bed itself goes. It must clear its hold without
    // releasing the soil cell again.
    manager->removeObject(bed, false);
    EXPECT_TRUE(bed->getHold().holdsNothing());
    EXPECT_TRUE(manager->getSoils().empty());
    EXPECT_TRUE(freeAt(cellA));
    delete bed;
    soilNet.occupy(soilNet.getCellPos(2, 2));
    // The placing was matched by one release, so one new occupation brings the cell back to 1. A
    // second release during the removal would have upset that balance.
    EXPECT_EQ(soilNet.getCell(soilCell.x, soilCell.y)->getValue(), 1);
}

TEST_F(ObjectManagerTest, MovingReleasesAndCancellingPutsBack)
{
    iGMTerrainObject* a = storehouse(cellA);
    manager->placeObject(a, false);
    manager->addObject(a);

    // Taking an object up frees its cells and obstacle at once and remembers where it stood, so
    // the old place is open to others during the move.
    manager->takeObject(a);
    EXPECT_EQ(manager->getMoved(), a);
    EXPECT_TRUE(a->isFlying());
    EXPECT_TRUE(freeAt(cellA));
    EXPECT_TRUE(walkable(cellA));
    EXPECT_EQ(manager->getTakenFrom(), cellA);

    // Moved away from its old cell so that the cancel has something to undo; the position must
    // come from the remembered place and not from the cursor.
    a->setPosition(cellB + Vector2(3, 2));
    manager->cancelMove();
    EXPECT_EQ(manager->getMoved(), nullptr);
    EXPECT_EQ(a->getPosition(), cellA);
    EXPECT_FALSE(freeAt(cellA));
    EXPECT_FALSE(walkable(cellA));

    manager->takeObject(a);
    a->setPosition(cellB);
    // A successful placement with true ends the move: nothing is moved any more and the object is
    // on the ground. The old cells were already free, and now the new ones are held.
    manager->placeObject(a, true);
    EXPECT_EQ(manager->getMoved(), nullptr);
    EXPECT_FALSE(a->isFlying());
    EXPECT_TRUE(freeAt(cellA));
    EXPECT_FALSE(freeAt(cellB));

    // Its old place taken meanwhile, a cancelled move still puts it down
    // there rather than leave it hanging at the cursor.
    manager->takeObject(a);
    // Placed while the first one hangs at the cursor, which is possible because its cells were
    // given up.
    iGMTerrainObject* b = storehouse(cellB);
    manager->placeObject(b, false);
    manager->addObject(b);
    manager->cancelMove();
    EXPECT_EQ(manager->getMoved(), nullptr);
    EXPECT_FALSE(a->isFlying());
    EXPECT_EQ(a->getPosition(), cellB);
    manager->removeObject(b, true);
    // The cells stay taken after the second storehouse is gone, so the first one holds them in its
    // own right. The two holds overlapped for a while.
    EXPECT_FALSE(freeAt(cellB));

    // Refused: not allowed, a working animal, or not on the field.
    lesson.allowed = false;
    manager->takeObject(a);
    EXPECT_EQ(manager->getMoved(), nullptr);
    // Allowed again, so that the refusals below come from the object and not from the tutorial.
    lesson.allowed = true;
    auto* donkey = new Donkey;
    manager->addObject(donkey);
    manager->takeObject(donkey);
    EXPECT_EQ(manager->getMoved(), nullptr);
    // Lives on the stack and is not listed. The manager must leave it alone, as it would be
    // destroyed at the end of the scope in any case.
    Thing loose(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    manager->takeObject(&loose);
    EXPECT_EQ(manager->getMoved(), nullptr);
}

TEST_F(ObjectManagerTest, StartObjectsComeInSectionNameOrder)
{
    // The sections are written out of order so that file order and name order give different
    // results. Positions are cell numbers, not terrain units: those of the storehouse and farmer
    // count on the ordinary net, those of the bed on the soil net.
    addIniText(u"Config/Game/start_init.ini",
               "[b_store]\nobject_type=\"STOREHOUSE\"\nposition=\"4,4\"\n"
               "[a_bed]\nobject_type=\"SOIL\"\nposition=\"3,5\"\n"
               "[d_nothing]\nobject_type=\"\"\nposition=\"1,1\"\n"
               "[e_off]\nobject_type=\"STOREHOUSE\"\nposition=\"999,999\"\n"
               "[c_farmer]\nobject_type=\"CHARACTER\"\nposition=\"12,16\"\n");
    manager->loadStartObjects();
    const auto& objects = manager->getObjects();
    // Five sections give three objects; the others are skipped without stopping the load.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->getClid(), OBJECT_TYPE_SOIL);
    EXPECT_EQ(objects[1]->getClid(), OBJECT_TYPE_STOREHOUSE);
    EXPECT_EQ(objects[2]->getClid(), OBJECT_TYPE_CHARACTER);
    EXPECT_EQ(objects[0]->getPosition(), terrain->getSoilNet()->getCellPos(3, 5));
    // Start objects are placed as well as listed: the bed already holds its soil cell, with no
    // call of placeAllObjects from the test.
    EXPECT_TRUE(objects[0]->getHold().holdsSoilCell());
    EXPECT_EQ(objects[1]->getPosition(), cellA);
    EXPECT_FALSE(freeAt(cellA));
    EXPECT_EQ(manager->getCharacter(), objects[2]);
    EXPECT_EQ(manager->getSoils(), std::vector<iGMTerrainObject*>{objects[0]});
    // The warning names the section, so a wrong position can be found in the ini.
    EXPECT_EQ(warnings("e_off"), 1u);
}

TEST_F(ObjectManagerTest, ASecondFarmerOfASaveIsDropped)
{
    std::vector<bool> seen;
    // No target is needed, as this test looks at the list and starts no task.
    auto* farmer = new Walker(OBJECT_TYPE_CHARACTER, nullptr, seen);
    auto* extra = new Walker(OBJECT_TYPE_CHARACTER, nullptr, seen);
    auto* helper = new Walker(OBJECT_TYPE_HELPER, nullptr, seen);
    auto* extraHelper = new Walker(OBJECT_TYPE_HELPER, nullptr, seen);
    manager->addObject(farmer);
    manager->addObject(extra);
    manager->addObject(helper);
    manager->addObject(extraHelper);
    // One warning for the extra farmer and one for the extra helper. In both cases the first one
    // added wins.
    EXPECT_EQ(warnings("cGMObjectManager::addObject"), 2u);
    EXPECT_EQ(manager->getCharacter(), farmer);
    EXPECT_EQ(manager->getHelper(), helper);
    EXPECT_EQ(manager->countObjects(OBJECT_TYPE_CHARACTER), 1u);
    // The extra farmer is not deleted on the spot. It is hidden and left out of the count, and
    // goes when placeAllObjects runs at the end of a load.
    EXPECT_FALSE(extra->isVisible());
    // The key is read beforehand because the object will be deleted; afterwards it is looked up by
    // key and not by the old pointer.
    const uint64_t extraKey = extra->getKey();
    manager->placeAllObjects();
    EXPECT_EQ(SerializationManager::findObject(extraKey), nullptr);
    EXPECT_EQ(manager->countObjects(OBJECT_TYPE_HELPER), 1u);
}

TEST_F(ObjectManagerTest, TheEndOfALevelEndsEveryTaskBeforeAnyObjectGoes)
{
    std::vector<bool> seen;
    // The bell stands before the walker in the list; the walker's task leans
    // on it when it ends.
    auto* bell = new Thing(OBJECT_KIND_BELL, OBJECT_TYPE_BELL);
    // Added after the bell, so deleting the list from front to back, tasks and all, would free the
    // bell while this walker's task still leans on it.
    auto* walker = new Walker(OBJECT_TYPE_CHARACTER, bell, seen);
    manager->addObject(bell);
    manager->addObject(walker);
    // The walker has no task until it is asked to update; without this call nothing would be
    // recorded at the end.
    walker->updateTask();
    ASSERT_NE(walker->getTask(), nullptr);
    manager.reset();
    ASSERT_EQ(seen.size(), 1u);
    // True means the bell was still alive when the task ended. The next line shows that it was
    // deleted after that, within the same reset.
    EXPECT_TRUE(seen[0]);
    EXPECT_EQ(g_alive.count(bell), 0u);
}

TEST_F(ObjectManagerTest, RemovingAForageFeederTakesItsWorkingAnimal)
{
    auto* feeder = new Fixtures::FakeFeeder(cGMTerrain::getInstance(), ITEM_NONE, 0);
    // The feeder has no type of its own, so it is the slave pointer that ties the donkey to it
    // here.
    SerializationManager::rekey(feeder, OBJECT_TYPE_NONE);
    auto* donkey = new Donkey;
    feeder->slave = donkey;
    manager->addObject(donkey);
    manager->addObject(feeder);
    // One call removes two listed objects. The donkey is deleted together with its feeder and must
    // leave the list too, or a dead pointer would stay behind.
    manager->removeObject(feeder, true);
    EXPECT_EQ(g_alive.count(donkey), 0u);
    EXPECT_TRUE(manager->getObjects().empty());
}

TEST_F(ObjectManagerTest, SearchesOverBedsBowlsAndGrass)
{
    Bed* beds[3];
    for (int i = 0; i < 3; ++i) {
        beds[i] = new Bed;
        // Beds at x 200, 350 and 500. At 150 apart their hit circles of radius 40 cannot overlap,
        // so a point belongs to one bed at most.
        beds[i]->setPosition(Vector2(200.0f + 150.0f * i, 300.0f));
        manager->addObject(beds[i]);
    }
    beds[0]->createPlant(ITEM_TANGERINE);
    beds[1]->createPlant(ITEM_GRASS);
    // ITEM_NONE asks for beds without a plant, and the number counts matches from 1. The third bed
    // alone is empty, so there is a first match but no second.
    EXPECT_EQ(manager->getSoilWithPlant(ITEM_NONE, 1), beds[2]);
    EXPECT_EQ(manager->getSoilWithPlant(ITEM_NONE, 2), nullptr);
    EXPECT_EQ(manager->getSoilWithPlant(ITEM_GRASS, 1), beds[1]);
    EXPECT_EQ(manager->getSoilWithPlant(ITEM_TANGERINE, 1), beds[0]);
    EXPECT_EQ(manager->findFreeSoilAt(Vector2(505, 310)), beds[2]);
    // The point is 5 units from the first bed and well inside it, but that bed bears a plant and
    // so is not free.
    EXPECT_EQ(manager->findFreeSoilAt(Vector2(205, 300)), nullptr);

    // Grass is found only grown.
    EXPECT_EQ(manager->getGrassPlants().size(), 1u);
    // The grass is right at this point but still in state 0, so it does not count.
    EXPECT_EQ(manager->findGrass(Vector2(350, 300), 50.0f), nullptr);
    beds[1]->plant->state = iGMPlantGrowth::STATE_RIPE;
    // The point is far from the bed at (350, 300), yet the ripe grass is returned: the distance
    // given does not rule it out.
    EXPECT_EQ(manager->findGrass(Vector2(0, 0), 1.0f), beds[1]->plant);

    // Bowls: none with water after the random picks and the scan.
    EXPECT_EQ(manager->findBowlWithWater(), nullptr);
    Bowl* dry = new Bowl;
    Bowl* full = new Bowl;
    manager->addObject(dry);
    manager->addObject(full);
    EXPECT_EQ(manager->findBowlWithWater(), nullptr);
    full->water = 3;
    // The random picks may hit the dry bowl each time, so it is the scan after them that makes
    // this answer certain.
    EXPECT_EQ(manager->findBowlWithWater(), full);

    EXPECT_EQ(manager->getObject(OBJECT_TYPE_SOIL, 2), beds[1]);
    // The number counts objects of the type from 1; there are three beds, so a fourth gives null.
    EXPECT_EQ(manager->getObject(OBJECT_TYPE_SOIL, 4), nullptr);
    EXPECT_EQ(manager->findObjectByKey(SerialKey::uidOf(full->getKey()), OBJECT_TYPE_DRINKING_BOWL), full);
    EXPECT_EQ(manager->findHenHouseWithPlace(), nullptr);
}

TEST_F(ObjectManagerTest, HoverPicksTheFrontObjectAndInSellModeTheBedsPlant)
{
    // A square of 60 by 60 around the position. The back object covers 270 to 330 both ways and
    // the front one 280 to 340 by 290 to 350, so the point (305, 310) lies in both.
    addIniText(u"Config/Test/click.ini", "[COMMON]\nclick_area=\"-30,-30; 30,-30; 30,30; -30,30\"\n");
    iUIni* click = resources->getUIni(u"Config/Test/click.ini");
    auto* back = new Thing(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    auto* front = new Thing(OBJECT_KIND_TOOLS, OBJECT_TYPE_TOOLS);
    back->iGMTerrainObject::loadUIni(click, u"COMMON");
    front->iGMTerrainObject::loadUIni(click, u"COMMON");
    back->setPosition(Vector2(300, 300));
    front->setPosition(Vector2(310, 320));
    manager->addObject(back);
    manager->addObject(front);
    manager->updateHover(Vector2(305, 310));
    // The one with the larger y, 320 against 300, stands nearer to the viewer and wins.
    EXPECT_EQ(manager->getHovered(), front);
    EXPECT_TRUE(front->isHover());
    EXPECT_FALSE(back->isHover());
    // It was added second and now stands first, so the order of the list follows the depth and not
    // the order of adding. Indices into the list should not be kept across a hover pass.
    EXPECT_EQ(manager->getObjects().front(), front);

    levelHost.overHud = true;
    manager->updateHover(Vector2(305, 310));
    // With the cursor over the HUD the pass clears the old hover as well, so no object stays lit
    // underneath.
    EXPECT_EQ(manager->getHovered(), nullptr);
    EXPECT_FALSE(front->isHover());
    levelHost.overHud = false;

    // The tree covers y 430 to 490 and the bed 470 to 530, so 450 below hits the tree alone and
    // 515 the bed alone.
    Bed* bed = bedWithTree(click, -40.0f);

    levelHost.mode = iGMObjectHost::MODE_SELL;
    manager->updateHover(Vector2(600, 450));
    EXPECT_EQ(manager->getHovered(), bed->plant);
    EXPECT_FALSE(bed->isHover());
    manager->updateHover(Vector2(600, 515));
    EXPECT_EQ(manager->getHovered(), bed);
    EXPECT_TRUE(bed->isHover());
    // In sell mode a hovered bed lights its plant too, in keeping with a sale of the bed taking
    // the plant first. The reverse does not hold: hovering the plant left the bed unlit.
    EXPECT_TRUE(bed->plant->isHover());

    // Other objects' linked ones are not picked outside normal mode.
    levelHost.mode = iGMObjectHost::MODE_NORMAL;
    manager->updateHover(Vector2(600, 515));
    EXPECT_TRUE(bed->isHover());
    EXPECT_FALSE(bed->plant->isHover());
}

// A goat waiting to be milked may stand wholly behind a bed's tree; it
// answers before the tree while it waits, and only then.
TEST_F(ObjectManagerTest, AWaitingAnimalAnswersBeforeABedOrTreeDrawnOverIt)
{
    iUIni* click = addIniText(u"Config/Test/click.ini", "[COMMON]\nclick_area=\"-30,-30; 30,-30; 30,30; -30,30\"\n");
    auto* goat = new Fixtures::FakeAnimal;
    goat->iGMTerrainObject::loadUIni(click, u"COMMON");
    goat->setPosition(Vector2(600, 455));
    manager->addObject(goat);
    Bed* bed = bedWithTree(click, -70.0f);

    // The tree covers 400-460, the goat 425-485, the bed 470-530.
    const Vector2 overBoth(600, 445), overGoatAndBed(600, 478);
    manager->updateHover(overBoth);
    EXPECT_EQ(manager->getHovered(), bed->plant) << "a goat that does not wait stays behind the tree";
    // The flag is read during the hover pass, so the change takes effect with the next
    // updateHover.
    goat->ready = true;
    manager->updateHover(overBoth);
    EXPECT_EQ(manager->getHovered(), goat);
    EXPECT_TRUE(goat->isHover());
    manager->updateHover(overGoatAndBed);
    EXPECT_EQ(manager->getHovered(), goat);
    // Where the goat is not, the tree; selling picks the tree as before.
    manager->updateHover(Vector2(600, 405));
    EXPECT_EQ(manager->getHovered(), bed->plant);
    levelHost.mode = iGMObjectHost::MODE_SELL;
    manager->updateHover(overBoth);
    // The goat is still waiting and under the cursor, but its priority does not apply in sell
    // mode.
    EXPECT_EQ(manager->getHovered(), bed->plant);
    levelHost.mode = iGMObjectHost::MODE_NORMAL;
}

TEST_F(ObjectManagerTest, ThePurchaseFollowsTheCursorSnappedWithTheNetsMarks)
{
    iGMTerrainObject* bought = cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_STOREHOUSE);
    manager->beginPlacing(bought);
    cGMNet& net = *terrain->getNet();
    // Counts the marks that are visible, since the net may keep marks that are not shown.
    auto shownMarks = [&net] {
        size_t shown = 0;
        for (const UI::cPicture* mark : net.getMarks())
            shown += mark->isVisible() ? 1 : 0;
        return shown;
    };

    // The mouse works in screen coordinates, so the terrain point is converted first. The offset
    // of 6 and 3 stays within the cell and is taken out again by the snapping.
    const Vector2 screen = terrain->terrainToScreen(cellA + Vector2(6, 3));
    mouse->moveFrame(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // The carried object does not follow the mouse by itself; process reads the cursor and moves
    // it.
    manager->process();
    EXPECT_EQ(bought->getPosition(), cellA);
    EXPECT_TRUE(net.areMarksOn());
    EXPECT_GT(shownMarks(), 0u);

    // Off the net it hangs at the cursor itself.
    const Vector2 corner = terrain->terrainToScreen(Vector2(10, 10));
    mouse->moveFrame(static_cast<int>(corner.x), static_cast<int>(corner.y));
    manager->process();
    EXPECT_EQ(bought->getPosition(), terrain->screenToTerrain(corner));

    manager->cancelPlacing();
    manager->process();
    // Checked after another process, the step that brings the net's marks in line with whether
    // something is carried.
    EXPECT_FALSE(net.areMarksOn());
    EXPECT_EQ(shownMarks(), 0u);
}

TEST_F(ObjectManagerTest, ABedMayBeDugOnlyWhereItsCellsAreFree)
{
    const Vector2 spot = terrain->getSoilNet()->getCellPos(2, 2);
    // The point need not be the exact cell position; 10 and 5 units beside it still falls on the
    // same soil cell.
    EXPECT_TRUE(cGMObjectManager::canDigAt(spot + Vector2(10, 5)));
    // The bed's footprint starts half a cell left of the soil cell.
    iGMTerrainObject* store = storehouse(spot + Vector2(-32, 0));
    manager->placeObject(store, false);
    manager->addObject(store);
    // The same cell was allowed a moment ago and still has no bed. The storehouse's ordinary cells
    // are enough to refuse it, so both nets have a say.
    EXPECT_FALSE(cGMObjectManager::canDigAt(spot));
    // Off the soil net nothing is dug.
    EXPECT_FALSE(cGMObjectManager::canDigAt(Vector2(-50, -50)));
}

TEST_F(ObjectManagerTest, TheCursorTellsWhatAClickDoes)
{
    std::string cursorIni = "[COMMON]\n";
    // Builds an ini with one section for each cursor kind and one picture for each state, taken
    // from the cursor's own name tables, so a new kind or state is covered without a change here.
    for (int k = 0; k < cCursor::KIND_COUNT; ++k) {
        cursorIni += "[" + toUTF8(cCursor::kindName(k)) + "]\n";
        for (int s = 0; s < cCursor::STATE_COUNT; ++s) {
            const WString texture = WString(u"c/") + cCursor::kindName(k) + u"_" + cCursor::stateName(s) + u".png";
            addTexture(texture, 8, 8);
            cursorIni += toUTF8(cCursor::stateName(s)) + "=\"" + toUTF8(texture) + "\"\n";
        }
    }
    addIniText(u"Config/Common/cursor.ini", cursorIni);
    // Created after its ini is in place. The manager is not handed this cursor; it reaches the
    // running one by itself.
    cCursor cursor(nullptr);
    iUIni* click = addIniText(u"Config/Test/click.ini", "[COMMON]\nclick_area=\"-20,-20; 20,-20; 20,20; -20,20\"\n");

    struct Goat : Fixtures::FakeAnimal
    {
        Goat()
        {
            auto* picture = new cPictureHL(this);
            pinChild(picture, true);
            picture->show();
            setMainPicture(picture);
        }
    };
    auto* goat = new Goat;
    auto* palm = new Thing(OBJECT_KIND_COCONUT_PALM, OBJECT_TYPE_COCONUT_PALM);
    auto* crate = new Thing(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    const Vector2 places[] = {{200, 200}, {400, 200}, {600, 200}};
    iGMTerrainObject* objects[] = {goat, palm, crate};
    for (int i = 0; i < 3; ++i) {
        objects[i]->iGMTerrainObject::loadUIni(click, u"COMMON");
        objects[i]->setPosition(places[i]);
        manager->addObject(objects[i]);
    }

    // A free animal that is not ready is kicked; a ready one is collected.
    manager->updateHover(places[0]);
    EXPECT_EQ(cursor.getKind(), cCursor::KICK);
    goat->ready = true;
    manager->updateHover(places[0]);
    // The animal and the point are the same as before; its being ready alone turns the kick into
    // the normal cursor.
    EXPECT_EQ(cursor.getKind(), cCursor::NORMAL);
    manager->updateHover(places[1]);
    EXPECT_EQ(cursor.getKind(), cCursor::COCONUT);
    manager->updateHover(places[2]);
    EXPECT_EQ(cursor.getKind(), cCursor::NORMAL);

    // Outside normal mode the level's own cursor stays.
    levelHost.mode = iGMObjectHost::MODE_SELL;
    // Set by the test in the level's place. The next pass must leave it as it is, although over a
    // palm it would show the coconut in normal mode.
    cursor.setKind(cCursor::SELL);
    manager->updateHover(places[1]);
    EXPECT_EQ(cursor.getKind(), cCursor::SELL);
    // The cursor is left alone, but the hover itself still works outside normal mode.
    EXPECT_EQ(manager->getHovered(), palm);
}

TEST_F(ObjectManagerTest, TheDogHouseFlagStandsWhileADogHouseIsCarriedOrMoved)
{
    auto* house = new Thing(OBJECT_KIND_DOG_HOUSE, OBJECT_TYPE_DOG_HOUSE);
    manager->beginPlacing(house);
    // The flag is asked without an instance, so code without a pointer to the manager can read it.
    EXPECT_TRUE(cGMObjectManager::isDogHouseFlag());
    house->setPosition(cellA);
    ASSERT_TRUE(manager->buyCarriedObject());
    // Putting the house down ends the carrying and lowers the flag; taking it up for a move raises
    // it again, and cancelling that move lowers it once more.
    EXPECT_FALSE(cGMObjectManager::isDogHouseFlag());
    manager->takeObject(house);
    EXPECT_TRUE(cGMObjectManager::isDogHouseFlag());
    manager->cancelMove();
    EXPECT_FALSE(cGMObjectManager::isDogHouseFlag());
    EXPECT_EQ(house->getPosition(), cellA);
}

TEST_F(ObjectManagerTest, TheFieldIsAskedOfAnInstalledFieldElseTheRunningManagerElseOfNone)
{
    auto* pile = new Thing(OBJECT_KIND_CRATES, OBJECT_TYPE_CRATES);
    manager->addObject(pile);
    iGMFieldHost& running = iGMFieldHost::current();
    // SetUp took the stage's list double off, so the question falls through to the running
    // manager. The cast makes both sides pointers to the same base.
    EXPECT_EQ(&running, static_cast<iGMFieldHost*>(manager.get()));
    EXPECT_EQ(running.countObjects(OBJECT_TYPE_CRATES), 1u);
    EXPECT_EQ(running.getObject(OBJECT_TYPE_CRATES, 1), pile);
    // Taken off the field through the host, the pile stays its caller's.
    running.removeObject(pile);
    EXPECT_FALSE(manager->contains(pile));
    EXPECT_EQ(running.countObjects(OBJECT_TYPE_CRATES), 0u);
    delete pile;

    // An installed field answers even while a manager runs.
    lists.counts[OBJECT_TYPE_CRATES] = 5;
    iGMFieldHost::install(&lists);
    EXPECT_EQ(iGMFieldHost::current().countObjects(OBJECT_TYPE_CRATES), 5u);
    // Taken off before the manager goes, or the installed field would go on answering in the
    // checks below.
    iGMFieldHost::install(nullptr);

    // Without a manager nothing is kept, found or counted.
    manager.reset();
    // Asked for anew, because the earlier reference pointed at the manager that has just been
    // deleted.
    iGMFieldHost& none = iGMFieldHost::current();
    EXPECT_EQ(none.countObjects(OBJECT_TYPE_CRATES), 0u);
    EXPECT_EQ(none.getObject(OBJECT_TYPE_CRATES, 1), nullptr);
    EXPECT_EQ(none.getSoilWithPlant(ITEM_NONE, 1), nullptr);
    // A stack object, so the stand-by field must not try to delete what it is told to remove.
    World::TestObject stray;
    none.removeObject(&stray);
    none.broadcastObjectRemoved(&stray);
}
