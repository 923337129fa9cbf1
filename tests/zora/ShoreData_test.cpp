// The shipped beach and working-animal data: the shell pools lie on the
// walkable shore with pictures that exist; a shipped palm's coconut falls
// onto a shipped mat and lands; the donkey and the hamster find every
// animation they play. Runs on the data set the build made.

#include "core/Convert.h"
#include "core/Math.h"
#include "core/UIni.h"
#include "shell/PictureHL.h"
#include "world/AnimationSet.h"
#include "world/ObjectFactory.h"
#include "zora/CoconutPalm.h"
#include "zora/CoconutPlace.h"
#include "zora/ShippedFarmStage.h"
#include "zora/SlaveTasks.h"
#include "world/Task.h"
#include "zora/Donkey.h"
#include "zora/Factory.h"
#include "zora/FeederForage.h"
#include "zora/TrayItem.h"
#include "zora/Hamster.h"
#include "zora/ShellPool.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace
{
// Runs the shipped objects, built by their own creators, on the configuration and pictures the
// build made. SetUp fills the shared resources first, and each test then creates its objects, lets
// game time pass in frames and checks state, textures and the log. The order matters, since the
// objects read what has been loaded when they are made. The donkey's factory test loads further
// folders itself, because a whole factory reads more than the fixture provides.
class ShoreDataTest : public Farm::ShippedFarmStage
{
protected:
    void SetUp() override
    {
        // The base step comes first: it puts the data folder into the in-memory files that the
        // loads below read from.
        ShippedFarmStage::SetUp();
        // These are named one by one because loadFolders takes only .png files unless told
        // otherwise.
        loadFiles({cGMShell::FILE, cGMShellPool::FILE, cGMCoconutPalm::FILE, cGMCoconutPlace::FILE, cGMDonkey::FILE,
                   cGMHamster::FILE, u"Config/Curves/coconut.crv", u"Config/Curves/shell.crv",
                   u"Config/Curves/slave_work.crv", u"Config/Game/Terrain/terrain.ini", u"Config/Game/start_init.ini",
                   u"Config/Game/progress.ini", u"fonts/regular.tkf", u"fonts/regular.png"});
        // The objects' pictures, and the item icons and bars of their badges.
        loadFolders({"Game/Objects/Shell", "Game/Objects/Coconut", "Game/Objects/Donkey", "Game/Objects/Hamster",
                     "Game/Items", "Game/Interface/Progress"});
    }

    // The walkable area of the shipped terrain.
    Poly walkable()
    {
        Poly area;
        // The bounds are compared directly with shell positions, so both are in terrain
        // coordinates.
        iGMTerrainObject::loadPoly(resources->getUIni(u"Config/Game/Terrain/terrain.ini"), u"PASS", u"bounds", area);
        return area;
    }
};
} // namespace

TEST_F(ShoreDataTest, ShellsWashUpOnTheWalkableShoreWithTheirPictures)
{
    iUIni* places = resources->getUIni(cGMShellPool::FILE);
    std::list<WString> sections;
    places->getSections(sections);
    ASSERT_FALSE(sections.empty());
    const Poly area = walkable();
    bool tutorialShell = false;
    for (const WString& section : sections) {
        SCOPED_TRACE(toUTF8(section));
        // The pool has no type of its own to ask for; the cast below checks that this type really
        // yields one. It is destroyed at the end of each pass, before the next section's pool is
        // made.
        std::unique_ptr<iGMTerrainObject> made(cGMObjectCreator::create(nullptr, OBJECT_TYPE_FAKE));
        auto* pool = dynamic_cast<cGMShellPool*>(made.get());
        ASSERT_NE(pool, nullptr);
        pool->loadUIni(places, section);
        ASSERT_FALSE(pool->getShells().empty());
        EXPECT_GE(pool->getCanLiveDay(), 1u);
        for (cGMShell* shell : pool->getShells()) {
            EXPECT_TRUE(Math::pointInPolygon(shell->getPosition(), area)) << shell->getPosition().x << ","
                                                                         << shell->getPosition().y;
            // Gathered over all sections and checked once after the loop, so a pool without such a
            // shell is fine. Both limits are strict: (850, 450) counts, (800, 450) does not.
            tutorialShell = tutorialShell || (shell->getPosition().x > 800 && shell->getPosition().y < 500);
            EXPECT_NE(shell->getPicture()->getTexture(0), nullptr);
        }
        // Every shell comes out at its place within a minute.
        frameUntil(0.5f, 40, [] { return false; });
        // The predicate above never holds, so all 40 frames of 0.5 run, 20 seconds of game time,
        // before the count.
        int ready = 0;
        for (cGMShell* shell : pool->getShells())
            ready += shell->hasItem() ? 1 : 0;
        // One shell with an item is enough for each pool.
        EXPECT_GE(ready, 1);
    }
    EXPECT_TRUE(tutorialShell) << "the tutorial points at a shell up right";
    // Only lines logged as errors count here; warnings do not fail the test.
    EXPECT_FALSE(errorsLogged()) << logText();
}

TEST_F(ShoreDataTest, AShippedPalmDropsACoconutOntoAShippedMat)
{
    // The mat is declared before the palm, so the palm, which was given the mat, is destroyed
    // first.
    std::unique_ptr<iGMTerrainObject> madePlace(cGMObjectCreator::create(nullptr, OBJECT_TYPE_COCONUT));
    std::unique_ptr<iGMTerrainObject> madePalm(cGMObjectCreator::create(nullptr, OBJECT_TYPE_COCONUT_PALM));
    auto* mat = dynamic_cast<cGMCoconutPlace*>(madePlace.get());
    auto* palm = dynamic_cast<cGMCoconutPalm*>(madePalm.get());
    ASSERT_NE(mat, nullptr);
    ASSERT_NE(palm, nullptr);
    // The mat lies 69 to the right of the palm and 20 below it.
    mat->setPosition(Vector2(1604, 580));
    palm->setPosition(Vector2(1535, 560));
    palm->setCoconutPlace(mat);
    EXPECT_GE(mat->getCapacity(), 1u);
    EXPECT_EQ(mat->getSpots().size(), mat->getCapacity());
    EXPECT_GE(palm->getCoconuts().size(), 1u);
    EXPECT_EQ(palm->getLeaves().size(), 5u);
    EXPECT_NE(palm->getBase()->getPicture()->getTexture(0), nullptr);

    // Up to 120 frames of 0.5 make the minute; shaking has to wait until the palm allows it.
    ASSERT_TRUE(frameUntil(0.5f, 120, [&] { return palm->canShake(); })) << "a coconut ripens within a minute";
    palm->shake();
    EXPECT_TRUE(frameUntil(0.05f, 200, [&] { return mat->getCount() == 1; })) << "it lands within ten seconds";
    // The whole list is compared, so a second sound from the shake or the landing would fail.
    EXPECT_EQ(farm.sounds, std::vector<std::string>{"COCONUT_FALL"});
    EXPECT_FALSE(errorsLogged()) << logText();
}

TEST_F(ShoreDataTest, TheWorkingAnimalsFindEveryAnimationTheyPlay)
{
    for (int32_t type : {int32_t(iGMSlave::SLAVE_DONKEY), int32_t(iGMSlave::SLAVE_HAMSTER)}) {
        SCOPED_TRACE(type);
        // Made without a feeder and never run for a frame: this test looks only at what the animal
        // loaded.
        std::unique_ptr<iGMSlave> slave(iGMSlave::create(type, nullptr, nullptr));
        ASSERT_NE(slave, nullptr);
        // Three points are the fewest that enclose an area to click.
        EXPECT_GE(slave->getClickArea().getPointCount(), 3u);
        EXPECT_GT(slave->getTimeEat(), 0.0f);
        for (uint32_t entry = 0; entry < 5; ++entry) {
            // The index is set, then selected, and only then is the body's texture read, so each
            // pass examines the entry just chosen.
            slave->getAnimationSet()->setAnimationIndex(entry);
            slave->getAnimationSet()->selectAnimation();
            EXPECT_NE(slave->getBody()->getTexture(0), nullptr) << entry;
        }
        EXPECT_NE(slave->getSleepIcon()->getTexture(0), nullptr);
        EXPECT_NE(slave->getShadow()->getTexture(0), nullptr);
    }
    EXPECT_FALSE(errorsLogged()) << logText();
}

// The production road with a working animal on the shipped carambola juice
// maker: fed fruit and forage, its donkey eats, starts the cycle, walks the
// treadmill while the factory works, and leaves it, no longer ready, once
// the juice is on the tray.
TEST_F(ShoreDataTest, AShippedDonkeyEatsStartsItsFactoryWorksAndStopsWithTheCycle)
{
    // The given extensions replace the default, so .png has to be listed again.
    loadFolders({"config/Game", "config/Curves", "Game/Objects", "Game/Interface", "Game/Effects", "fonts"},
                {".png", ".ini", ".crv", ".tkf"});
    std::unique_ptr<iGMTerrainObject> made(cGMObjectCreator::create(nullptr, OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE));
    auto* factory = dynamic_cast<cGMFactory*>(made.get());
    ASSERT_NE(factory, nullptr);
    factory->setPosition(Vector2(600, 500));
    // The feeder asked for with ITEM_NONE is the forage one; the fruit feeder is found by its
    // item.
    auto* forage = dynamic_cast<cGMFeederForage*>(factory->getFeeder(ITEM_NONE));
    ASSERT_NE(forage, nullptr);
    frame(0.1f);
    auto* donkey = dynamic_cast<cGMDonkey*>(forage->getSlave());
    ASSERT_NE(donkey, nullptr) << "the feeder made its donkey through the registered creator";
    EXPECT_EQ(donkey->getPosition(), forage->getSlaveEatPos());

    iGMFeeder* fruit = factory->getFeeder(ITEM_CARAMBOLA);
    ASSERT_NE(fruit, nullptr);
    // Loads until the feeder refuses, so the test need not know its capacity, and fruit remains
    // for the second cycle.
    while (fruit->canLoad())
        fruit->load();
    // Two helpings, because the last check needs forage left after the first meal.
    forage->loadForage(ITEM_TANGERINE);
    forage->loadForage(ITEM_TANGERINE);
    // At most 8 seconds, 80 frames of 0.1, for the meal and the factory's start together.
    ASSERT_TRUE(frameUntil(0.1f, 80, [&] { return donkey->getState() == iGMSlave::STATE_WORK; }))
        << "it ate and started the cycle";
    EXPECT_EQ(factory->getState(), cGMFactory::STATE_PRODUCING);
    // The state changes at once, but the matching task is looked for one frame later.
    frame(0.1f);
    EXPECT_EQ(donkey->getTask()->getType(), cGMTaskDonkeyWork::TYPE);

    ASSERT_TRUE(frameUntil(0.25f, 120, [&] { return factory->getTray()->getCount() > 0; }));
    // No frame runs between the juice reaching the tray and these checks, so the animal must
    // already have been stopped and put back on its eating place by then.
    EXPECT_NE(donkey->getState(), iGMSlave::STATE_WORK);
    EXPECT_FALSE(donkey->isReadyToWork());
    EXPECT_EQ(donkey->getPosition(), forage->getSlaveEatPos());
    // With fruit and forage left the factory asks again: another meal first.
    EXPECT_TRUE(frameUntil(0.1f, 5, [&] { return donkey->getState() == iGMSlave::STATE_EAT; }));
}
