// The animals' tasks at the buildings on the first farm: drinking at a
// field bowl, the chickens at their hen house (its bowl, its sleep places,
// laying), and eating in the night stall; places given back whatever ends
// the task, also when the animal leaves the field.

#include "world/ObjectFactory.h"
#include "zora/AnimalFixtures.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"
#include "zora/Stall.h"
#include "workers/Tray.h"

#include <gtest/gtest.h>

using namespace Animals;

// Runs animals against a bowl, a hen house and a stall built from small configuration files in
// memory. A test puts up a building, makes an animal want it or hands it a task, and lets frames
// pass until a condition holds. It then compares both sides: the building's water, load or places,
// and the endings the animal wrote down. The hen house and stall fixtures build on this one, so
// the files have to be in place before they add their building. The numbers in these files decide
// the counts that the tests expect.
class AnimalPlaceTasks : public AnimalStage
{
protected:
    void SetUp() override
    {
        AnimalStage::SetUp();
        // An exception raised while the files load is turned into text here, so a bad file shows
        // its message in the failed comparison.
        ASSERT_EQ(Fixtures::raisedMessage([&] { addBuildingFiles(); }), "");
    }
    void addBuildingFiles()
    {
        for (const char16_t* name : {u"Game/Barn/stall.png", u"Game/Barn/feeder.png", u"Game/Barn/light.png", u"Game/Barn/house.png",
                                     u"Game/Barn/tray.png", u"Game/Barn/egg.png", u"Game/Barn/bowl.png", u"Game/Barn/water.png",
                                     u"Game/Barn/hen.png", u"Game/Barn/chick.png"})
            addTexture(name, 32, 32);
        // The strips have to fit the frame sizes given below: 8 frames of 32 make 256 here, and
        // the nest's 4 frames make 128.
        addTexture(u"Game/Barn/fill.png", 256, 32);
        addTexture(u"Game/Barn/nest.png", 128, 32);
        putIni(cGMDrinkingBowl::FILE,
               "[PICTURE_BASE]\npicture=\"Game/Barn/bowl.png\"\nportion_quantity=\"4\"\nportion_in_bucket=\"2\"\n"
               "click_area=\"-40,-20;40,-20;40,20;-40,20\"\nanimal_points=\"-60,20;60,20\"\n"
               "animal_sights=\"0,0;0,0\"\n[PICTURE_BASE_WATER]\npicture=\"Game/Barn/water.png\"\n"
               "offsets=\"0,2;0,0\"\n");
        putIni(cGMStall::LIGHT_FILE, "[COMMON]\npicture=\"Game/Barn/light.png\"\n[STATE_1]\n[STATE_2]\n");
        // Two animal positions give the stall its two places, which the test with a third animal
        // counts on. The capacity of 16 leaves room for the load of 10 that the tests set.
        putIni(cGMStall::FILE,
               "[COMMON]\nclick_area=\"-60,-40;60,-40;60,40;-60,40\"\ncontrol_pos_offset=\"0,60\"\n"
               "animal_pos_1=\"-30,50\"\nanimal_pos_2=\"30,50\"\nload_portion=\"2\"\ncapacity=\"16\"\n"
               "[PIC_BASE]\npicture=\"Game/Barn/stall.png\"\n[FEEDER]\npicture=\"Game/Barn/feeder.png\"\n"
               "[PROGRESS]\npicture=\"Game/Barn/fill.png\"\nanim_frame_size=\"32,32\"\nanim_frame_count=\"8\"\n"
               "anim_length=\"1\"\nanim_looped=\"0\"\n");
        // The laying test rests on two values here: egg_portion 2 and a tray capacity of 1, so two
        // layings make one egg and fill the tray. The tray and the bowl are described in the
        // sections that tray_tag and bowl_tag name.
        putIni(cGMHenHouse::FILE,
               "[COMMON]\nclick_area=\"-50,-50;50,-50;50,50;-50,50\"\ntray_tag=\"EGG_TRAY\"\nbowl_tag=\"BOWL\"\n"
               "sleep_point=\"0,60\"\negg_portion=\"2\"\nanimal_points=\"-70,40;70,40\"\nanimal_sights=\"0,0;0,0\"\n"
               "[PICTURE_BASE]\npicture=\"Game/Barn/house.png\"\n"
               "[NEST]\npicture=\"Game/Barn/nest.png\"\nanim_frame_size=\"32,32\"\nanim_frame_count=\"4\"\n"
               "anim_length=\"1\"\nanim_looped=\"0\"\n"
               "[EGG_TRAY]\npic_back=\"TRAY_BACK\"\npic_item=\"EGG\"\noff_items=\"0,0\"\ncapacity=\"1\"\n"
               "item_type=\"egg\"\nposition=\"60,20\"\nclick_area=\"-20,-10;20,-10;20,10;-20,10\"\n"
               "[TRAY_BACK]\npicture=\"Game/Barn/tray.png\"\n[EGG]\npicture=\"Game/Barn/egg.png\"\n"
               "[BOWL]\npicture=\"Game/Barn/bowl.png\"\nportion_quantity=\"4\"\nportion_in_bucket=\"2\"\n"
               "position=\"-60,30\"\nanimal_points=\"-90,40\"\nanimal_sights=\"-60,30\"\n"
               "[BOWL_WATER]\npicture=\"Game/Barn/water.png\"\noffsets=\"0,2;0,0\"\n"
               "[SLEEP_CHICKEN_1]\npicture=\"Game/Barn/hen.png\"\n[SLEEP_POULT_1]\npicture=\"Game/Barn/chick.png\"\n"
               "[SLEEP_CHICKEN_2]\npicture=\"Game/Barn/hen.png\"\n[SLEEP_POULT_2]\npicture=\"Game/Barn/chick.png\"\n");
    }

    template <class T>
    T* building(int32_t type, const Vector2& at)
    {
        // The object lands on a free spot near the point, not necessarily on it. The check cannot
        // be an ASSERT, as the function returns a value; after a failure the caller gets the null
        // pointer.
        T* object = add<T>(type, freeNear(at));
        EXPECT_NE(object, nullptr);
        return object;
    }
    cGMDrinkingBowl* bowl(const Vector2& at, int32_t water)
    {
        auto* b = building<cGMDrinkingBowl>(OBJECT_TYPE_DRINKING_BOWL, at);
        b->setWater(water);
        return b;
    }
};

// ------------------------------------------------------------ the field bowl

TEST_F(AnimalPlaceTasks, AThirstyGoatDrinksAtABowlAndTheLastPortionGoesToTheFirst)
{
    // Set before the animals are added, because each loads this file as it is created. The long
    // time until the next thirst keeps the one that drank from coming back during the test.
    setParams("time_drink=\"1,1\"\ntime_want_to_drink=\"1000,1000\"\n");
    cGMDrinkingBowl* trough = bowl(centre() + Vector2(200.0f, 0.0f), 1);
    FieldAnimal* first = addAnimal(ANIMAL_GOAT, centre());
    FieldAnimal* second = addAnimal(ANIMAL_SHEEP, centre() + Vector2(-150.0f, 0.0f));
    first->setThirst(0.0f);
    second->setThirst(0.0f);
    // Waits for two endings in total, whichever animal they come from, since one drinks and the
    // other comes away without.
    ASSERT_TRUE(runUntil(20.0f, [&] { return first->finished.size() + second->finished.size() >= 2; }));
    EXPECT_TRUE(heard("GOAT_DRINK"));
    EXPECT_TRUE(heard("SHEEP_DRINK"));
    EXPECT_EQ(trough->getWater(), 0);
    EXPECT_EQ(first->getEatenPortions() + second->getEatenPortions(), 1) << "one portion, one drinker";
    // Which animal reaches the water first is left open; the one without a portion is the one that
    // failed.
    FieldAnimal* dry = first->getEatenPortions() == 0 ? first : second;
    EXPECT_TRUE(endedWith(dry, cGMTaskDrink::TYPE, iGMTask::RESULT_FAILED));
    EXPECT_EQ(dry->getState(), iGMAnimal::STATE_IDLE) << "a failed drink is no want";
    FieldAnimal* drank = dry == first ? second : first;
    // A drink sets the time to the next thirst to 1000, which then runs down; 999 leaves room for
    // the frames since.
    EXPECT_GE(drank->getThirst(), 999.0f);

    // Now no bowl holds water: the next drink finds none.
    ASSERT_TRUE(runUntil(5.0f, [&] { return dry->getState() == iGMAnimal::STATE_WANTS_WATER; }));
    EXPECT_TRUE(dry->getDrinkIcon()->isVisible());
}

TEST_F(AnimalPlaceTasks, ABowlRemovedWhileTheGoatDrinksEndsTheDrinkAndKeepsItsWater)
{
    // Five seconds of drinking leave time to take the bowl away in the middle. Drinking uses the
    // eating phase, which is what the wait below looks for.
    setParams("time_drink=\"5,5\"\ntime_want_to_drink=\"1000,1000\"\n");
    cGMDrinkingBowl* trough = bowl(centre() + Vector2(200.0f, 0.0f), 3);
    FieldAnimal* goat = addAnimal();
    goat->setThirst(0.0f);
    ASSERT_TRUE(runUntil(20.0f, [&] { return phase(goat) == iGMAnimal::PHASE_EAT; }));
    // With false the bowl leaves the field but is not deleted, so its water can still be read
    // below.
    manager->removeObject(trough, false);
    EXPECT_TRUE(goat->getTask()->isFinished());
    // The task is already finished, but the animal records the ending only when a frame runs. One
    // step of 0.05 is exactly one frame.
    run(0.05f);
    EXPECT_TRUE(endedWith(goat, cGMTaskDrink::TYPE, iGMTask::RESULT_FAILED));
    // Still 3: a portion leaves the bowl only with a completed drink, not when one begins.
    EXPECT_EQ(trough->getWater(), 3);
    keep(trough);
}

// ------------------------------------------------------------ the hen house

class HenHouseTasks : public AnimalPlaceTasks
{
protected:
    void SetUp() override
    {
        AnimalPlaceTasks::SetUp();
        ASSERT_EQ(Fixtures::raisedMessage([&] { addHouse(); }), "");
    }
    void addHouse()
    {
        house = building<cGMHenHouse>(OBJECT_TYPE_HEN_HOUSE, centre() + Vector2(0.0f, -150.0f));
        hen = addAnimal(ANIMAL_CHICKEN, centre() + Vector2(100.0f, 60.0f));
        // The hen needs its place before a sleep task runs; the sleep test looks the place up by
        // the hen.
        house->assignSleepPlace(hen);
        // A long wait keeps the hen from choosing tasks of its own between the steps of a test. It
        // is set before the first frame, as createTask hands out this task ahead of the base's
        // choice.
        hen->next = new cGMTaskWait(hen, 0, 1000.0f);
        run(0.05f);
    }
    cGMDrinkingBowl* houseBowl() { return house->getBowl(); }
    // The hen's next task.
    void give(iGMTask* task)
    {
        // The order matters: the new task has to be waiting before the old one ends. The list is
        // cleared last, so that the old task's ending is not taken for the new one's. The task is
        // handed out once; after it the hen chooses for itself again.
        hen->next = task;
        hen->finishTask();
        hen->finished.clear();
    }

    cGMHenHouse* house = nullptr;
    FieldAnimal* hen = nullptr;
};

TEST_F(HenHouseTasks, AHenDrinksFromItsHouseBowlWithoutAWaterTestAndWantsAtAnEmptyOne)
{
    houseBowl()->setWater(1);
    give(new cGMTaskChickenDrink(hen, houseBowl(), 1, 1.0f));
    // The hen's own drink task reports its ending under the type of the common drink task.
    ASSERT_TRUE(runUntil(20.0f, [&] { return endedWith(hen, cGMTaskDrink::TYPE, iGMTask::RESULT_DONE); }));
    EXPECT_TRUE(heard("HEN_DRINK"));
    EXPECT_EQ(houseBowl()->getWater(), 0);

    // At the empty bowl it drinks nothing, then stands asking for water.
    give(new cGMTaskChickenDrink(hen, houseBowl(), 1, 1.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return endedWith(hen, cGMTaskDrink::TYPE, iGMTask::RESULT_FAILED); }));
    give(new cGMTaskChickenWantDrink(hen, houseBowl()));
    ASSERT_TRUE(runUntil(20.0f, [&] { return heard("HEN_WANT_DRINK"); }));
    // Twenty frames of half a second: asking for water does not end by itself while the bowl stays
    // empty.
    run(10.0f, 0.5f);
    EXPECT_EQ(taskType(hen), cGMTaskChickenWantDrink::TYPE);
    EXPECT_EQ(phase(hen), 0);

    // The house moved: the drink at its bowl fails at once.
    give(new cGMTaskChickenDrink(hen, houseBowl(), 1, 1.0f));
    // give only queues the task, so frames have to pass before the drink is the running task that
    // the broadcast can end.
    run(0.1f);
    // The house keeps its position; the announcement alone ends the drink, and no frame is needed
    // for it.
    manager->broadcastObjectPlaced(house);
    EXPECT_TRUE(hen->getTask()->isFinished());
}

TEST_F(HenHouseTasks, AHenSleepsInItsPlaceUntilDayAndComesOutAlsoWhenWokenEarly)
{
    setParams("time_wake_up=\"1,1\"\n");
    night(true);
    give(new cGMTaskChickenSleep(hen, house, 1.0f));
    // Asleep, the hen itself is hidden and the house shows its own picture of a hen in the place.
    // The two have to change over together, or the hen would be seen twice or not at all.
    ASSERT_TRUE(runUntil(20.0f, [&] { return !hen->isVisible(); }));
    EXPECT_TRUE(house->getSleepPlace(hen).chicken->isVisible());
    run(10.0f, 0.5f);
    EXPECT_EQ(taskType(hen), cGMTaskChickenSleep::TYPE);
    night(false);
    ASSERT_TRUE(runUntil(3.0f, [&] { return endedWith(hen, cGMTaskSleep::TYPE, iGMTask::RESULT_DONE); }));
    EXPECT_TRUE(hen->isVisible());
    EXPECT_FALSE(house->getSleepPlace(hen).chicken->isVisible());

    // A kick at the sleeping hen: it runs off, out of the house.
    night(true);
    // Night was switched on again first, since daylight ends this sleep.
    give(new cGMTaskChickenSleep(hen, house, 1.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return !hen->isVisible(); }));
    // No frame runs between the kick and the checks: the hen has to be out of the house at once,
    // while running away is only requested so far.
    hen->onKick();
    EXPECT_TRUE(hen->isVisible());
    EXPECT_FALSE(house->getSleepPlace(hen).chicken->isVisible());
    EXPECT_TRUE(hen->isRunAwayRequested());
}

TEST_F(HenHouseTasks, AHenLaysPortionsUntilTheTrayIsFull)
{
    const auto lay = [&] {
        give(new cGMTaskLayEggs(hen, house, 0.5f));
        // Waits for any ending, not just a good one, because the last laying is meant to fail.
        EXPECT_TRUE(runUntil(20.0f, [&] { return !hen->finished.empty(); }));
        // The list was emptied when the task was given, so its first entry belongs to this laying.
        // Without an ending, -1 goes back to the caller.
        return hen->finished.empty() ? -1 : hen->finished.front().second;
    };
    EXPECT_EQ(lay(), iGMTask::RESULT_DONE);
    EXPECT_EQ(house->getEggPortionCount(), 1);
    EXPECT_EQ(lay(), iGMTask::RESULT_DONE);
    EXPECT_EQ(house->getEggTray()->getCount(), 1u) << "two portions make the egg";
    // The tray of one egg is full: the next laying fails before it starts.
    EXPECT_EQ(lay(), iGMTask::RESULT_FAILED);
    // The second laying brought the portions to 2 and turned them into the egg, leaving 0; the
    // failed one adds none.
    EXPECT_EQ(house->getEggPortionCount(), 0);
}

// ------------------------------------------------------------ the night stall

class StallTasks : public AnimalPlaceTasks
{
protected:
    void SetUp() override
    {
        AnimalPlaceTasks::SetUp();
        ASSERT_EQ(Fixtures::raisedMessage([&] { addStall(); }), "");
    }
    void addStall()
    {
        // One portion per second and three portions to be ready; thirst is put far off so that no
        // drink comes between. The guests read these values when they are created, so they are set
        // first.
        setParams("time_night_work=\"1,1\"\nportion_for_product=\"3\"\ntime_want_to_drink=\"1000,1000\"\n");
        stall = building<cGMStall>(OBJECT_TYPE_STALL, centre() + Vector2(0.0f, -150.0f));
        stall->setLoad(10);
        // Night has to fall before a guest is taken in, because daylight ends the work in the
        // stall.
        night(true);
    }
    // An animal taken in by the stall (it sleeps by its own until then).
    FieldAnimal* guest(const Vector2& offset)
    {
        FieldAnimal* animal = addAnimal(ANIMAL_GOAT, centre() + offset);
        // The state is set by hand instead of waiting for the animal to fall asleep; a few frames
        // then let it settle before the stall takes it in.
        animal->setState(iGMAnimal::STATE_SLEEPING);
        run(0.1f);
        animal->enterStall(stall);
        EXPECT_TRUE(animal->isInStall());
        return animal;
    }

    cGMStall* stall = nullptr;
};

TEST_F(StallTasks, AGoatEatsAPortionPerNightWorkTimeUntilReady)
{
    FieldAnimal* goat = guest(Vector2(100.0f, 0.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return phase(goat) == iGMAnimal::PHASE_EAT; }));
    EXPECT_TRUE(stall->holdsPlace(goat));
    EXPECT_TRUE(heard("GOAT_EAT"));
    EXPECT_FALSE(goat->getSleepIcon()->isVisible());
    ASSERT_TRUE(runUntil(10.0f, [&] { return endedWith(goat, cGMTaskNightWork::TYPE, iGMTask::RESULT_DONE); }));
    EXPECT_TRUE(goat->isReady());
    // Three portions of one each: 10 - 3 = 7.
    EXPECT_EQ(stall->getLoad(), 7u);
    EXPECT_FALSE(stall->holdsPlace(goat));
    EXPECT_FALSE(goat->isInStall());
    EXPECT_TRUE(goat->getReadyIcon()->isVisible());
}

TEST_F(StallTasks, AnEmptyStallAndAFullOneSendTheAnimalAway)
{
    // One portion where three are needed: the goat eats it, finds no more and fails, keeping the 1
    // it has eaten.
    stall->setLoad(1);
    FieldAnimal* goat = guest(Vector2(100.0f, 0.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return endedWith(goat, cGMTaskNightWork::TYPE, iGMTask::RESULT_FAILED); }));
    EXPECT_EQ(stall->getLoad(), 0u) << "never below 0";
    EXPECT_EQ(goat->getEatenPortions(), 1);
    EXPECT_FALSE(stall->holdsPlace(goat));
    // Taken off the field so that it cannot compete for one of the two places below.
    manager->removeObject(goat, true);

    // Two places: a third animal walks there and is turned away.
    stall->setLoad(10);
    FieldAnimal* a = guest(Vector2(80.0f, 40.0f));
    FieldAnimal* b = guest(Vector2(-80.0f, 40.0f));
    // Both places have to be held before the third animal is added, or it could take one of them
    // itself.
    ASSERT_TRUE(runUntil(20.0f, [&] { return stall->holdsPlace(a) && stall->holdsPlace(b); }));
    FieldAnimal* c = guest(Vector2(0.0f, 80.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return endedWith(c, cGMTaskNightWork::TYPE, iGMTask::RESULT_FAILED); }));
    EXPECT_FALSE(stall->holdsPlace(c));
    EXPECT_FALSE(c->isInStall());
}

TEST_F(StallTasks, DaybreakOrTheAnimalLeavingTheFieldGivesThePlaceBack)
{
    FieldAnimal* goat = guest(Vector2(100.0f, 0.0f));
    // A goat by kind as well, since guest makes no other; the name only tells the two apart.
    FieldAnimal* sheep = guest(Vector2(-100.0f, 0.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return stall->holdsPlace(goat) && stall->holdsPlace(sheep); }));

    night(false);
    run(0.1f);
    EXPECT_FALSE(stall->holdsPlace(goat));
    EXPECT_FALSE(goat->isInStall());
    EXPECT_EQ(goat->getState(), iGMAnimal::STATE_IDLE);

    // Sold mid-meal: its place is free before it is deleted, and the next
    // animal gets it.
    night(true);
    manager->removeObject(sheep, true);
    cScavenger::flush();
    // The pointer is only compared, never followed, as the animal may be gone by now. Each place
    // is looked at, because which one it held is not known here.
    for (int32_t place = 0; place < cGMStall::PLACES; ++place)
        EXPECT_NE(stall->getOccupant(place), static_cast<iGMTerrainObject*>(sheep));
    FieldAnimal* next = guest(Vector2(100.0f, 40.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return stall->holdsPlace(next); }));
}

TEST_F(StallTasks, AStallMovedOrRemovedEndsTheNightWork)
{
    FieldAnimal* goat = guest(Vector2(100.0f, 0.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return stall->holdsPlace(goat); }));
    // The stall stays where it is; the announcement that it was placed is enough to turn its
    // guests out, before another frame runs.
    manager->broadcastObjectPlaced(stall);
    EXPECT_FALSE(stall->holdsPlace(goat));
    EXPECT_FALSE(goat->isInStall());
    EXPECT_EQ(goat->getStall(), nullptr);

    FieldAnimal* sheep = guest(Vector2(-100.0f, 0.0f));
    ASSERT_TRUE(runUntil(20.0f, [&] { return stall->holdsPlace(sheep); }));
    // The animal has to drop its pointer to the stall during the removal itself, while its failed
    // ending is looked for only after the frames below.
    manager->removeObject(stall, false);
    EXPECT_EQ(sheep->getStall(), nullptr);
    run(0.1f);
    EXPECT_TRUE(endedWith(sheep, cGMTaskNightWork::TYPE, iGMTask::RESULT_FAILED));
    // Removed without being deleted, the stall is handed to the stage at the end, like the bowl
    // above.
    keep(stall);
}
