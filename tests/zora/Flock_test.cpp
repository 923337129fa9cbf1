// The goats, sheep, peacocks, chickens and poults as the game ships them, on
// the first farm with the farmer: what they look like, how they leave a want,
// what survives the night, the lead and the carrying through the farmer's
// orders (and their end when he turns to other work or leaves), the chicken
// picked up into coops, the poult growing up, and their saved records.

#include "ui/Scavenger.h"
#include "progression/TutorialManager.h"
#include "shell/SerializationManager.h"
#include "world/Overlay.h"
#include "zora/ProductArrow.h"
#include "zora/AnimalTasks.h"
#include "zora/BellTask.h"
#include "zora/FollowTasks.h"
#include "workers/TaskWait.h"
#include "zora/Bell.h"
#include "zora/Chicken.h"
#include "zora/CutHouse.h"
#include "zora/DrinkingBowl.h"
#include "zora/HenHouse.h"
#include "world/FieldQueries.h"
#include "zora/Goat.h"
#include "zora/Peacock.h"
#include "zora/Poult.h"
#include "zora/Sheep.h"
#include "support/FakeBowl.h"
#include "workers/FieldStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Workers;

namespace
{
// A cut house as a worker's order sees one (the house itself takes no
// animal here).
class CutHouse : public World::TestObject
{
public:
    CutHouse() : TestObject(OBJECT_KIND_CUT_HOUSE) { SerializationManager::rekey(this, OBJECT_TYPE_CUT_HOUSE); }
};

} // namespace

class Flock : public FieldStage
{
protected:
    void SetUp() override
    {
        FieldStage::SetUp();
        // The level's own answers: plants join and leave the object
        // manager's lists, where the animals look for grass.
        iGMFarmHost::install(&level);
        // The farmer's combos and trails are the workers' business;
        // any other effect a test does not expect fails it.
        levelEffects.on.showCombo = Strict::ignore;
        levelEffects.on.leaveTrail = Strict::ignore;
        iGMEffects::install(&levelEffects);
    }
    void TearDown() override
    {
        overlay.reset();
        FieldStage::TearDown();
    }

    template <class T>
    T* animal(int32_t type, const Vector2& at)
    {
        T* a = add<T>(type, at);
        EXPECT_NE(a, nullptr) << type;
        return a;
    }
    // Frames of the whole field.
    void frames(int n, float dt = 0.05f)
    {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }
    // Frames until the condition holds; false when it never did.
    template <class Condition>
    bool until(Condition condition, float seconds = 30.0f)
    {
        return frameUntil(0.05f, static_cast<int>(seconds / 0.05f), condition);
    }
    static int32_t taskType(const iGMActor* actor)
    {
        return actor->getTask() != nullptr ? actor->getTask()->getType() : 0;
    }
    void night()
    {
        overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
        overlay->restore(cGMOverlay::PHASE_NIGHT, 0.0f);
        ASSERT_TRUE(overlay->isNight());
    }
    // The farmer puts the ready sheep on the lead; the sheep then follows.
    cGMTaskFollow* lead(cGMCharacter* farmer, cGMSheep* sheep)
    {
        sheep->fillPortions();
        order(farmer, sheep, sheep->getPosition());
        EXPECT_TRUE(until([&] { return sheep->getLeader() == farmer && taskType(sheep) == cGMTaskFollow::TYPE; }));
        return dynamic_cast<cGMTaskFollow*>(sheep->getTask());
    }

    // Grown grass on beds around the point, in the object manager's list.
    void grass(const Vector2& around, int beds)
    {
        for (int i = 0; i < beds; ++i) {
            cGMSoil* bed = makeBed(freeNear(around + Vector2(140.0f * static_cast<float>(i), 0.0f)));
            ASSERT_NE(bed, nullptr);
            ASSERT_TRUE(bed->createPlant(ITEM_GRASS_SEED)) << logText();
        }
        ASSERT_TRUE(until([&] { return manager->findGrass(around, 10.0f) != nullptr; }));
    }

    // A hen house of two sleep places whose own bowl is dry, on the field.
    cGMHenHouse* henHouse(const Vector2& at)
    {
        for (const char16_t* name : {u"Game/house.png", u"Game/nest.png", u"Game/hen.png"})
            addTexture(name, 32, 32);
        std::string text = "[COMMON]\nclick_area=\"-50,-50;50,-50;50,50;-50,50\"\ntray_tag=\"EGG_TRAY\"\n"
                           "bowl_tag=\"BOWL\"\nsleep_point=\"0,40\"\negg_portion=\"2\"\n"
                           "[PICTURE_BASE]\npicture=\"Game/house.png\"\n[NEST]\npicture=\"Game/nest.png\"\n"
                           "[EGG_TRAY]\npic_back=\"NEST\"\npic_item=\"NEST\"\noff_items=\"0,0\"\ncapacity=\"1\"\n"
                           "item_type=\"egg\"\nposition=\"60,20\"\n"
                           "[BOWL]\npicture=\"Game/house.png\"\nportion_quantity=\"4\"\nportion_in_bucket=\"2\"\n";
        for (int n = 1; n <= 2; ++n)
            text += "[SLEEP_CHICKEN_" + std::to_string(n) + "]\npicture=\"Game/hen.png\"\n[SLEEP_POULT_" +
                    std::to_string(n) + "]\npicture=\"Game/hen.png\"\n";
        putIni(cGMHenHouse::FILE, text);
        auto* house = add<cGMHenHouse>(OBJECT_TYPE_HEN_HOUSE, freeNear(at));
        EXPECT_NE(house, nullptr);
        return house;
    }
    // A bell with the gathering places, on the field.
    cGMBell* bell(const Vector2& at, const std::string& points)
    {
        addTexture(u"Game/post.png", 64, 96);
        putIni(cGMBell::FILE, "[COMMON]\nclick_area=\"-30,-60;30,-60;30,10;-30,10\"\npoints=\"" + points +
                                  "\"\n[PIC_BASE]\npicture=\"Game/post.png\"\n[BELL]\npicture=\"Game/post.png\"\n");
        auto* b = add<cGMBell>(OBJECT_TYPE_BELL, freeNear(at));
        EXPECT_NE(b, nullptr);
        return b;
    }

    // A cut house that shears in two seconds, on the field.
    cGMCutHouse* cutHouse(const Vector2& at)
    {
        addTexture(u"Game/cutter.png", 256, 32);
        std::string text =
            "[CUT_HOUSE]\ntime_cutting=\"2\"\namount_wool=\"2\"\namount_feathers=\"1\"\nqueue_size=\"3\"\n"
            "animal_exit_point=\"50,20\"\n"
            "[COMMON]\nclick_area=\"-60,-60;60,-60;60,40;-60,40\"\n"
            "[PIC_BACK]\npicture=\"Game/cutter.png\"\n[PIC_BASE]\npicture=\"Game/cutter.png\"\n"
            "[CUTTER]\npicture=\"Game/cutter.png\"\n[PARTICLES]\npicture=\"Game/cutter.png\"\n"
            "[QUEUE_1]\npicture=\"Game/cutter.png\"\n[QUEUE_2]\npicture=\"Game/cutter.png\"\n"
            "[TRAY_WOOL]\npic_back=\"CUTTER\"\npic_item=\"CUTTER\"\noff_items=\"0,0;10,0\"\ncapacity=\"2\"\n"
            "item_type=\"wool\"\nposition=\"-70,30\"\n"
            "[TRAY_FEATHERS]\npic_back=\"CUTTER\"\npic_item=\"CUTTER\"\noff_items=\"0,0\"\ncapacity=\"1\"\n"
            "item_type=\"feathers\"\nposition=\"70,30\"\n";
        for (const char* section : {"CUTTER_PUT_SHEEP", "CUTTER_PUT_PEACOCK", "CUTTER_CUT_SHEEP", "CUTTER_CUT_PEACOCK",
                                    "CUTTER_WAIT", "PARTICLES_CUT_SHEEP", "PARTICLES_CUT_PEACOCK", "PARTICLES_WAIT",
                                    "SHEEP_WAIT_1", "PEACOCK_WAIT_1", "SHEEP_WAIT_2", "PEACOCK_WAIT_2"})
            text += std::string("[") + section +
                    "]\npicture=\"Game/cutter.png\"\nanim_frame_size=\"32,32\"\nanim_frame_count=\"8\"\n"
                    "anim_length=\"0.4\"\nanim_looped=\"0\"\n";
        putIni(cGMCutHouse::FILE, text);
        auto* house = add<cGMCutHouse>(OBJECT_TYPE_CUT_HOUSE, freeNear(at));
        EXPECT_NE(house, nullptr);
        return house;
    }

    // The farmer picks the ready peacock up; it then rides on his hands.
    cGMPeacock* carry(cGMCharacter* farmer, cGMPeacock* peacock)
    {
        peacock->fillPortions();
        order(farmer, peacock, peacock->getPosition());
        const bool rides = until([&] { return taskType(peacock) == cGMTaskPeacockOnHands::TYPE; });
        EXPECT_TRUE(rides);
        return rides ? peacock : nullptr;
    }

    std::unique_ptr<cGMOverlay> overlay;
    Farm::ManagerFarmHost level;
    StrictEffects levelEffects;
};

TEST_F(Flock, AGrazingAnimalsDayEatingUntilReadyWaitingAndSleepingAtNight)
{
    // Eaten grass grows again where it stood: no lesson runs, and the
    // plants' falling leaves are nobody's business here.
    levelEffects.on.throwParticle = Strict::ignore;
    cGMCharacter* farmer = makeFarmer(centre() + Vector2(-300.0f, 100.0f));
    grass(centre() + Vector2(-150.0f, -120.0f), 3);
    for (int32_t type : {OBJECT_TYPE_ANIMAL_GOAT, OBJECT_TYPE_ANIMAL_SHEEP, OBJECT_TYPE_ANIMAL_PEACOCK}) {
        auto* a = animal<iGMAnimal>(type, centre() + Vector2(100.0f, 0.0f));
        // Never thirsty today: every portion comes from the grass.
        a->setThirst(1.0e6f);
        bool ate = false, strolled = false;
        ASSERT_TRUE(until(
            [&] {
                ate = ate || taskType(a) == cGMTaskEat::TYPE;
                strolled = strolled || taskType(a) == cGMTaskStroll::TYPE;
                return a->getState() == iGMAnimal::STATE_READY;
            },
            400.0f))
            << type << " ate " << a->getEatenPortions();
        EXPECT_TRUE(ate && strolled) << type;
        EXPECT_EQ(a->getEatenPortions(), a->getPortionForProduct());
        EXPECT_FALSE(a->isBare());
        EXPECT_TRUE(until([&] { return taskType(a) == cGMTaskReady::TYPE; }, 5.0f)) << type;
        EXPECT_TRUE(a->getReadyIcon()->isVisible());
        EXPECT_TRUE(a->isWaitingForCollect());

        night();
        frames(2);
        EXPECT_EQ(a->getState(), iGMAnimal::STATE_SLEEPING) << type;
        EXPECT_EQ(taskType(a), cGMTaskSleep::TYPE) << type;
        EXPECT_TRUE(a->isReady());
        overlay.reset();
        frames(2);

        if (type == OBJECT_TYPE_ANIMAL_GOAT) {
            // Woken by the day, the farmer milks it with an empty bucket.
            give(handsOf(*farmer), ITEM_BUCKET, 1);
            EXPECT_TRUE(a->canBeCollected());
            order(farmer, a, a->getPosition());
            ASSERT_TRUE(runUntilIdle(*farmer, 30.0f));
            EXPECT_EQ(handsOf(*farmer).countItems(ITEM_MILK), 1u);
            EXPECT_EQ(a->getEatenPortions(), 0);
            EXPECT_FALSE(a->getReadyIcon()->isVisible());
        }
        manager->removeObject(a, true);
    }
}

TEST_F(Flock, TheTutorialsGoatIsNotFreeBeforeTheKickLesson)
{
    cGMTutorialManager tutorial(nullptr);
    ASSERT_TRUE(tutorial.isEnabled());
    iGMLessonHost::install(&tutorial);
    auto* goat = animal<cGMGoat>(OBJECT_TYPE_ANIMAL_GOAT, centre());
    goat->setThirst(1.0e6f);
    ASSERT_TRUE(until([&] { return taskType(goat) == cGMTaskStroll::TYPE; }, 5.0f));
    for (const auto& [step, free] : {std::pair{5, false}, {18, false}, {19, true}, {40, true}}) {
        tutorial.currentStep = step;
        EXPECT_EQ(goat->isFree(), free) << step;
    }
    goat->setKicked(true);
    EXPECT_FALSE(goat->isFree());
    iGMLessonHost::install(&lesson);
}

TEST_F(Flock, EveryAnimalComesFromTheFactoryInItsOwnShippedLook)
{
    const struct
    {
        int32_t type;
        int32_t animalType;
        int32_t product;
        bool bare;
    } cases[] = {
        {OBJECT_TYPE_ANIMAL_GOAT, ANIMAL_GOAT, ITEM_MILK, false},
        {OBJECT_TYPE_ANIMAL_SHEEP, ANIMAL_SHEEP, ITEM_WOOL, true},
        {OBJECT_TYPE_ANIMAL_PEACOCK, ANIMAL_PEACOCK, ITEM_FEATHERS, true},
        {OBJECT_TYPE_ANIMAL_CHICKEN, ANIMAL_CHICKEN, ITEM_NONE, false},
        {OBJECT_TYPE_ANIMAL_POULT, ANIMAL_POULT, ITEM_NONE, false},
    };
    for (const auto& c : cases) {
        logs.log.lines.clear();
        auto* a = animal<iGMAnimal>(c.type, centre());
        ASSERT_NE(a, nullptr) << c.type;
        EXPECT_EQ(a->getAnimalType(), c.animalType);
        EXPECT_EQ(a->getKind(), OBJECT_KIND_ANIMAL);
        EXPECT_FALSE(a->getReadyIcon()->isVisible());
        // Not ready: the shorn sheep and the plucked peacock show bare, and
        // every entry they show has frames of its own.
        EXPECT_EQ(a->isBare(), c.bare) << c.type;
        frames(2);
        EXPECT_EQ(a->getAnimationIndex() >= iGMAnimal::BARE_OFFSET, c.bare) << c.type;
        a->fillPortions();
        frames(2);
        EXPECT_FALSE(a->isBare());
        if (auto* grazing = dynamic_cast<iGMGrazingAnimal*>(a)) {
            EXPECT_EQ(grazing->getProductItem(), c.product);
            EXPECT_EQ(grazing->getProductArrow()->getProduct(), c.product);
        }
        EXPECT_EQ(logText().find("animation"), std::string::npos) << c.type << logText();
        manager->removeObject(a, true);
    }
}

TEST_F(Flock, AThirstyAnimalWaitsItsOwnWayAndTurnsBackTheFrameWaterAppears)
{
    cGMCharacter* farmer = makeFarmer(centre());
    (void)farmer;
    const struct
    {
        int32_t type;
        int32_t waiting;
    } cases[] = {
        {OBJECT_TYPE_ANIMAL_GOAT, cGMTaskStroll::TYPE},
        {OBJECT_TYPE_ANIMAL_SHEEP, cGMTaskStroll::TYPE},
        {OBJECT_TYPE_ANIMAL_PEACOCK, cGMTaskPeacockWant::TYPE},
    };
    for (const auto& c : cases) {
        auto* a = animal<iGMAnimal>(c.type, centre() + Vector2(120.0f, 0.0f));
        a->setState(iGMAnimal::STATE_WANTS_WATER);
        a->finishTask();
        frames(3);
        EXPECT_EQ(a->getState(), iGMAnimal::STATE_WANTS_WATER);
        EXPECT_EQ(taskType(a), c.waiting) << c.type;

        auto* bowl = keep(new Fixtures::FakeBowl(3));
        bowl->setPosition(centre() + Vector2(-150.0f, 60.0f));
        manager->addObject(bowl);
        frame(0.05f);
        EXPECT_EQ(a->getState(), iGMAnimal::STATE_IDLE) << c.type;
        if (c.waiting == cGMTaskPeacockWant::TYPE) {
            EXPECT_NE(taskType(a), c.waiting);
        }
        manager->removeObject(bowl, false);
        manager->removeObject(a, true);
    }
}

TEST_F(Flock, AtNightOnlyTheAnimalsOwnTasksRunOn)
{
    cGMCharacter* farmer = makeFarmer(centre());
    auto* goat = animal<cGMGoat>(OBJECT_TYPE_ANIMAL_GOAT, centre() + Vector2(150.0f, 0.0f));
    auto* sheep = animal<cGMSheep>(OBJECT_TYPE_ANIMAL_SHEEP, centre() + Vector2(-150.0f, 0.0f));
    cGMTaskFollow* follow = lead(farmer, sheep);
    ASSERT_NE(follow, nullptr);
    goat->startProducing();
    frames(20);
    ASSERT_EQ(taskType(goat), cGMTaskWait::TYPE);
    const float left = static_cast<const cGMTaskWait*>(goat->getTask())->getRemaining();

    night();
    frame(0.05f);
    // The milked goat's long wait ends and starts again (it stays held);
    // the sheep on the lead keeps following.
    EXPECT_EQ(goat->getState(), iGMAnimal::STATE_HELD);
    ASSERT_EQ(taskType(goat), cGMTaskWait::TYPE);
    EXPECT_GT(static_cast<const cGMTaskWait*>(goat->getTask())->getRemaining(), left);
    EXPECT_EQ(sheep->getTask(), follow);
    EXPECT_EQ(sheep->getLeader(), farmer);
}

TEST_F(Flock, ASheepOnTheLeadFollowsAndStopsWhenTheFarmerTurnsToOtherWork)
{
    cGMCharacter* farmer = makeFarmer(centre());
    auto* sheep = animal<cGMSheep>(OBJECT_TYPE_ANIMAL_SHEEP, centre() + Vector2(160.0f, 40.0f));
    ASSERT_NE(lead(farmer, sheep), nullptr);
    EXPECT_TRUE(sheep->getFollowIcon()->isVisible());
    EXPECT_FALSE(sheep->canEnterStall());

    // He walks off: the sheep, more than 50 away, walks after him, faster
    // than him by its lag beyond max_follow_distance times follow_speed_up.
    order(farmer, nullptr, freeNear(centre() + Vector2(-400.0f, 0.0f)));
    ASSERT_TRUE(until([&] { return (farmer->getPosition() - sheep->getPosition()).length() > 65.0f; }));
    const float lag = (farmer->getPosition() - sheep->getPosition()).length();
    EXPECT_FLOAT_EQ(sheep->getMoveSpeed(1), farmer->getMoveSpeed(2) + (lag - sheep->getMaxFollowDistance()) *
                                                                          sheep->getFollowSpeedUp());
    EXPECT_TRUE(until([&] { return sheep->getTask() != nullptr && sheep->getTask()->getPhase() == 1; }, 2.0f));
    ASSERT_TRUE(until([&] { return countOrders(farmer) == 0 && farmer->isIdle(); }));
    EXPECT_TRUE(until([&] { return (farmer->getPosition() - sheep->getPosition()).length() <= 50.0f; }));
    // Close by it stands in short waits.
    EXPECT_TRUE(until([&] { return sheep->getTask() != nullptr && sheep->getTask()->getPhase() == 0; }, 2.0f));
    EXPECT_EQ(taskType(sheep), cGMTaskFollow::TYPE);

    // An order on a bed is other work: the sheep stays behind, unled.
    cGMSoil* bed = makeBed(freeNear(centre() + Vector2(0.0f, 250.0f)));
    ASSERT_NE(bed, nullptr);
    order(farmer, bed, bed->getPosition());
    EXPECT_TRUE(until([&] { return sheep->getLeader() == nullptr; }, 2.0f));
    EXPECT_FALSE(sheep->getFollowIcon()->isVisible());
    frame(0.05f);
    EXPECT_NE(taskType(sheep), cGMTaskFollow::TYPE);
    EXPECT_EQ(farmer->getNewTaskEvent().size(), 0u);
    EXPECT_EQ(farmer->getCancelEvent().size(), 0u);
}

TEST_F(Flock, TheChosenCutHouseIsForgottenWhenThePlayerCancelsTheOrder)
{
    cGMCharacter* farmer = makeFarmer(centre());
    auto* sheep = animal<cGMSheep>(OBJECT_TYPE_ANIMAL_SHEEP, centre() + Vector2(100.0f, 0.0f));
    ASSERT_NE(lead(farmer, sheep), nullptr);
    auto* house = keep(new CutHouse());
    house->setPosition(freeNear(centre() + Vector2(-300.0f, 0.0f)));
    manager->addObject(house);
    order(farmer, house, house->getPosition());
    ASSERT_TRUE(until([&] {
        auto* follow = dynamic_cast<cGMTaskFollow*>(sheep->getTask());
        return follow != nullptr && follow->getCutHouse() == house;
    }, 2.0f));
    farmer->cancelLastOrder();
    auto* follow = dynamic_cast<cGMTaskFollow*>(sheep->getTask());
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->getCutHouse(), nullptr);
    EXPECT_EQ(sheep->getLeader(), farmer);
    manager->removeObject(house, false);
}

TEST_F(Flock, ACarriedPeacockIsPutDownBesideTheFarmerWhenHeTurnsToOtherWork)
{
    cGMCharacter* farmer = makeFarmer(centre());
    auto* peacock = carry(farmer, animal<cGMPeacock>(OBJECT_TYPE_ANIMAL_PEACOCK, centre() + Vector2(140.0f, 0.0f)));
    ASSERT_NE(peacock, nullptr);
    EXPECT_EQ(peacock->getCarrier(), farmer);
    EXPECT_FALSE(peacock->isVisible());
    EXPECT_EQ(handsOf(*farmer).countItems(ITEM_PEACOCK), 1u);

    // A walk keeps it on his hands, at night too.
    order(farmer, nullptr, freeNear(centre() + Vector2(-250.0f, 0.0f)));
    frames(10);
    night();
    frames(10);
    EXPECT_EQ(taskType(peacock), cGMTaskPeacockOnHands::TYPE);

    cGMSoil* bed = makeBed(freeNear(centre() + Vector2(0.0f, 250.0f)));
    ASSERT_NE(bed, nullptr);
    order(farmer, bed, bed->getPosition());
    ASSERT_TRUE(until([&] { return peacock->getCarrier() == nullptr; }));
    EXPECT_TRUE(peacock->isVisible());
    EXPECT_LT((peacock->getPosition() - farmer->getPosition()).length(), 80.0f);
    EXPECT_EQ(handsOf(*farmer).countItems(ITEM_PEACOCK), 0u);
    EXPECT_EQ(farmer->getNewTaskEvent().size(), 0u);
}

// A ride ended from outside (the peacock's watchdog ends its task when the
// searches it had on the ground kept failing) lets go on both sides: the
// hands do not keep a peacock that walks the farm.
TEST_F(Flock, ARideEndedFromOutsideLeavesTheHandsEmpty)
{
    cGMCharacter* farmer = makeFarmer(centre());
    auto* peacock = carry(farmer, animal<cGMPeacock>(OBJECT_TYPE_ANIMAL_PEACOCK, centre() + Vector2(140.0f, 0.0f)));
    ASSERT_NE(peacock, nullptr);
    EXPECT_EQ(peacock->getRejectionCount(), 0) << "searches on the ground do not count on the hands";
    peacock->finishTask();
    EXPECT_EQ(peacock->getCarrier(), nullptr);
    EXPECT_TRUE(peacock->isVisible());
    EXPECT_LT((peacock->getPosition() - farmer->getPosition()).length(), 80.0f);
    EXPECT_EQ(handsOf(*farmer).countItems(ITEM_PEACOCK), 0u);
    // The hands take other things again.
    frames(5);
    EXPECT_TRUE(handsOf(*farmer).getItems().empty());
}

TEST_F(Flock, AFarmerWhoLeavesTheFieldLetsHisAnimalsGo)
{
    for (bool carried : {false, true}) {
        cGMCharacter* farmer = makeFarmer(centre());
        iGMAnimal* a = nullptr;
        if (carried) {
            a = carry(farmer, animal<cGMPeacock>(OBJECT_TYPE_ANIMAL_PEACOCK, centre() + Vector2(140.0f, 0.0f)));
            ASSERT_NE(a, nullptr);
        } else {
            auto* sheep = animal<cGMSheep>(OBJECT_TYPE_ANIMAL_SHEEP, centre() + Vector2(140.0f, 0.0f));
            ASSERT_NE(lead(farmer, sheep), nullptr);
            a = sheep;
        }
        manager->removeObject(farmer, true);
        cScavenger::flush();
        frames(3);
        EXPECT_TRUE(a->isVisible()) << carried;
        EXPECT_NE(taskType(a), carried ? cGMTaskPeacockOnHands::TYPE : cGMTaskFollow::TYPE);
        if (auto* sheep = dynamic_cast<cGMSheep*>(a)) {
            EXPECT_EQ(sheep->getLeader(), nullptr);
        }
        if (auto* peacock = dynamic_cast<cGMPeacock*>(a)) {
            EXPECT_EQ(peacock->getCarrier(), nullptr);
        }
        manager->removeObject(a, true);
    }
}

TEST_F(Flock, TheFieldGoesWhileASheepFollowsAndAPeacockRides)
{
    cGMCharacter* farmer = makeFarmer(centre());
    auto* sheep = animal<cGMSheep>(OBJECT_TYPE_ANIMAL_SHEEP, centre() + Vector2(140.0f, 0.0f));
    ASSERT_NE(lead(farmer, sheep), nullptr);
    ASSERT_NE(carry(farmer, animal<cGMPeacock>(OBJECT_TYPE_ANIMAL_PEACOCK, centre() + Vector2(-140.0f, 0.0f))),
              nullptr);
    // The level ends: every task ends while the field is whole, then the
    // objects go, the farmer (made first) before his animals.
    manager.reset();
    SUCCEED();
}

TEST_F(Flock, AChickenPutIntoCoopsLeavesTheFieldTwoFramesLater)
{
    auto* chicken = animal<cGMChicken>(OBJECT_TYPE_ANIMAL_CHICKEN, centre());
    chicken->setPickedUp(true);
    frame(0.05f);
    EXPECT_EQ(std::count(manager->getAnimals().begin(), manager->getAnimals().end(), chicken), 1);
    frame(0.05f);
    EXPECT_EQ(std::count(manager->getAnimals().begin(), manager->getAnimals().end(), chicken), 0);
    EXPECT_TRUE(cScavenger::isQueued(chicken));
}

TEST_F(Flock, APoultGrowsUpSoonerForEveryMealAndDrinkAndHandsOverToAChicken)
{
    auto* poult = animal<cGMPoult>(OBJECT_TYPE_ANIMAL_POULT, centre());
    // Only moved or sold, never clicked.
    const Vector2 inside = poult->getAnchor() + Vector2(0.0f, -8.0f);
    EXPECT_FALSE(poult->testHover(inside));
    host.mode = iGMObjectHost::MODE_SELL;
    EXPECT_TRUE(poult->testHover(inside));
    host.mode = iGMObjectHost::MODE_NORMAL;
    EXPECT_FALSE(poult->isReady());
    EXPECT_FALSE(poult->isFree());

    const float start = poult->getGrowthCountdown();
    poult->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_DONE);
    EXPECT_FLOAT_EQ(poult->getGrowthCountdown(), start - poult->getEatGrowth());
    poult->onTaskFinished(cGMTaskDrink::TYPE, iGMTask::RESULT_DONE);
    poult->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_FAILED);
    EXPECT_FLOAT_EQ(poult->getGrowthCountdown(), start - poult->getEatGrowth() - poult->getDrinkGrowth());

    // Move mode freezes the growth; normal play runs it down.
    host.mode = iGMObjectHost::MODE_MOVE;
    frames(5, 1.0f);
    EXPECT_FLOAT_EQ(poult->getGrowthCountdown(), start - poult->getEatGrowth() - poult->getDrinkGrowth());
    host.mode = iGMObjectHost::MODE_NORMAL;
    ASSERT_TRUE(until([&] { return manager->getAnimals().size() == 1u && manager->getAnimals()[0] != poult; },
                      start + 5.0f));
    auto* chicken = dynamic_cast<cGMChicken*>(manager->getAnimals()[0]);
    ASSERT_NE(chicken, nullptr);
    // Where the poult stood (it is deleted with the next flush).
    EXPECT_EQ(chicken->getPosition(), poult->getPosition());
    EXPECT_TRUE(cScavenger::isQueued(poult));
}

TEST_F(Flock, APoultsRecordKeepsItsGrowthAndRefusesDamagedNumbers)
{
    auto* poult = animal<cGMPoult>(OBJECT_TYPE_ANIMAL_POULT, Vector2(300.0f, 250.0f));
    poult->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_DONE);
    const Vector2 at = poult->getPosition();
    const float growth = poult->getGrowthCountdown();
    sSerializationRecord record;
    poult->save(record);
    ASSERT_EQ(record.data.size(), 20u);
    EXPECT_TRUE(record.links.empty());

    const struct
    {
        const char* name;
        int cut;
        float number;
        float expected;
    } cases[] = {
        {"whole", 0, 0.0f, growth},
        {"cut short", 2, 0.0f, -1.0f},
        {"not a number", 0, std::numeric_limits<float>::quiet_NaN(), -1.0f},
        {"infinite", 0, std::numeric_limits<float>::infinity(), -1.0f},
    };
    for (const auto& c : cases) {
        auto* loaded = animal<cGMPoult>(OBJECT_TYPE_ANIMAL_POULT, centre());
        const float fresh = loaded->getGrowthCountdown();
        sSerializationRecord copy;
        copy.data.write(record.data.data(), 16);
        if (c.number != 0.0f)
            copy.data.writeValue(c.number);
        else
            copy.data.write(record.data.data() + 16, 4u - static_cast<uint32_t>(c.cut));
        loaded->load(copy);
        EXPECT_EQ(loaded->getPosition(), at) << c.name;
        EXPECT_FLOAT_EQ(loaded->getGrowthCountdown(), c.expected < 0.0f ? fresh : c.expected) << c.name;
        manager->removeObject(loaded, true);
    }
}

TEST_F(Flock, AChickenDrinksOnlyAtItsHouseAndSleepsThereNotFreeForAWorker)
{
    cGMHenHouse* house = henHouse(centre() + Vector2(-200.0f, 0.0f));
    ASSERT_NE(house, nullptr);
    // One made but not on the field (hanging at the cursor) takes no place;
    // one on the field moves into the house with room.
    auto* held = keep(make<cGMChicken>(OBJECT_TYPE_ANIMAL_CHICKEN, centre()));
    auto* chicken = animal<cGMChicken>(OBJECT_TYPE_ANIMAL_CHICKEN, centre());
    frame(0.05f);
    EXPECT_EQ(chicken->getHenHouse(), house);
    EXPECT_TRUE(house->hasSleepPlace(chicken));
    EXPECT_FALSE(house->hasSleepPlace(held));
    // Another bowl with water stands on the field: the hen does not look
    // for it.
    auto* other = keep(new Fixtures::FakeBowl(3));
    other->setPosition(centre() + Vector2(100.0f, 100.0f));
    manager->addObject(other);
    chicken->setThirst(-1.0f);
    chicken->finishTask();
    frame(0.05f);
    EXPECT_EQ(chicken->getHenHouse(), house);
    EXPECT_EQ(chicken->getState(), iGMAnimal::STATE_WANTS_WATER);
    EXPECT_EQ(taskType(chicken), cGMTaskChickenWantDrink::TYPE);

    house->getBowl()->setWater(2);
    frame(0.05f);
    EXPECT_EQ(chicken->getState(), iGMAnimal::STATE_IDLE);
    EXPECT_EQ(taskType(chicken), cGMTaskChickenDrink::TYPE);

    // Night ends whatever it does; it sleeps in its house.
    night();
    frames(3);
    EXPECT_EQ(chicken->getState(), iGMAnimal::STATE_SLEEPING);
    EXPECT_EQ(taskType(chicken), cGMTaskChickenSleep::TYPE);
    EXPECT_FALSE(chicken->isFree());
    manager->removeObject(other, false);
}

TEST_F(Flock, AGrownPoultLeavesItsSleepPlaceToItsChicken)
{
    cGMHenHouse* house = henHouse(centre() + Vector2(-200.0f, 0.0f));
    ASSERT_NE(house, nullptr);
    auto* poult = animal<cGMPoult>(OBJECT_TYPE_ANIMAL_POULT, centre());
    // Bought: the object manager gives it the first free place; it finds
    // its house from there.
    house->assignSleepPlace(poult);
    frame(0.05f);
    EXPECT_EQ(poult->getHenHouse(), house);
    while (poult->getGrowthCountdown() > 0.0f)
        poult->onTaskFinished(cGMTaskEat::TYPE, iGMTask::RESULT_DONE);
    frame(0.05f);
    ASSERT_EQ(manager->getAnimals().size(), 1u);
    auto* chicken = dynamic_cast<cGMChicken*>(manager->getAnimals()[0]);
    ASSERT_NE(chicken, nullptr);
    EXPECT_EQ(chicken->getHenHouse(), house);
    EXPECT_TRUE(house->hasSleepPlace(chicken));
    EXPECT_FALSE(house->hasSleepPlace(poult));
    EXPECT_EQ(house->getOccupiedCount(), 1u);
}

TEST_F(Flock, AChickensRecordLinksItsHouseAndALinkToAnythingElseIsDropped)
{
    cGMHenHouse* house = henHouse(centre() + Vector2(-200.0f, 0.0f));
    cGMCharacter* farmer = makeFarmer(centre() + Vector2(200.0f, 0.0f));
    auto* chicken = animal<cGMChicken>(OBJECT_TYPE_ANIMAL_CHICKEN, centre());
    house->assignSleepPlace(chicken);
    frame(0.05f);
    sSerializationRecord record;
    chicken->save(record);
    EXPECT_EQ(record.data.size(), 16u);
    ASSERT_EQ(record.getLink(), house->getKey());
    manager->removeObject(chicken, true);
    ASSERT_EQ(house->getOccupiedCount(), 0u);

    const struct
    {
        const char* name;
        uint64_t link;
        bool home;
    } cases[] = {
        {"its house", house->getKey(), true},
        {"the farmer", farmer->getKey(), false},
        {"nothing there", house->getKey() + 1000u, false},
    };
    for (const auto& c : cases) {
        auto* loaded = animal<cGMChicken>(OBJECT_TYPE_ANIMAL_CHICKEN, centre());
        sSerializationRecord copy = record;
        copy.data.position = 0;
        copy.links[0] = c.link;
        loaded->load(copy);
        loaded->resolveLinks(copy);
        EXPECT_EQ(loaded->getHenHouse() == house, c.home) << c.name;
        EXPECT_EQ(house->hasSleepPlace(loaded), c.home) << c.name;
        manager->removeObject(loaded, true);
        EXPECT_EQ(house->getOccupiedCount(), 0u) << c.name;
    }
}

TEST_F(Flock, TheBellsCallBringsReadyAnimalsToItsPlacesAndTheyGiveThemBack)
{
    cGMBell* b = bell(centre() + Vector2(-250.0f, 0.0f), "40,0");
    ASSERT_NE(b, nullptr);
    auto* goat = animal<cGMGoat>(OBJECT_TYPE_ANIMAL_GOAT, centre() + Vector2(100.0f, 0.0f));
    auto* sheep = animal<cGMSheep>(OBJECT_TYPE_ANIMAL_SHEEP, centre() + Vector2(200.0f, 80.0f));
    for (iGMAnimal* a : {static_cast<iGMAnimal*>(goat), static_cast<iGMAnimal*>(sheep)}) {
        a->setThirst(1.0e6f);
        a->fillPortions();
    }
    ASSERT_TRUE(until([&] { return goat->isWaitingForCollect() && sheep->isWaitingForCollect(); }, 10.0f));
    b->callAll();
    frames(2);
    // One place: the nearer of the two takes it and walks there; the other
    // finds the bell full.
    ASSERT_NE(b->holdsPlace(goat), b->holdsPlace(sheep));
    iGMAnimal* called = b->holdsPlace(goat) ? static_cast<iGMAnimal*>(goat) : sheep;
    iGMAnimal* other = called == goat ? static_cast<iGMAnimal*>(sheep) : goat;
    EXPECT_EQ(taskType(called), cGMTaskBell::TYPE);
    EXPECT_NE(taskType(other), cGMTaskBell::TYPE);
    const Vector2 place = b->getPlacePos(called);
    EXPECT_TRUE(until([&] { return called->getTask() != nullptr && called->getTask()->getPhase() == 3; }, 20.0f));
    EXPECT_LT((called->getPosition() - place).length(), 40.0f);
    EXPECT_FALSE(called->isKicked());

    // A kick sends it off: the place is free again.
    called->onKick();
    frame(0.05f);
    EXPECT_FALSE(b->holdsPlace(called));
    EXPECT_EQ(b->getTakenCount(), 0u);

    // Called again, then sold while it stands there: no place stays held.
    b->callAll();
    frames(2);
    ASSERT_TRUE(b->holdsPlace(goat) || b->holdsPlace(sheep));
    manager->removeObject(b->holdsPlace(goat) ? static_cast<iGMTerrainObject*>(goat) : sheep, true);
    EXPECT_EQ(b->getTakenCount(), 0u);
}

TEST_F(Flock, TheFarmersNextJobAfterTheCutHousePutsHisSheepAndPeacockIn)
{
    // The wool the cut house puts on its tray shows its number.
    levelEffects.on.showTrayCount = Strict::ignore;
    cGMCutHouse* house = cutHouse(centre() + Vector2(-300.0f, 0.0f));
    ASSERT_NE(house, nullptr);
    for (bool carried : {false, true}) {
        cGMCharacter* farmer = makeFarmer(centre());
        iGMAnimal* a = nullptr;
        if (carried) {
            a = carry(farmer, animal<cGMPeacock>(OBJECT_TYPE_ANIMAL_PEACOCK, centre() + Vector2(140.0f, 0.0f)));
            ASSERT_NE(a, nullptr);
        } else {
            auto* sheep = animal<cGMSheep>(OBJECT_TYPE_ANIMAL_SHEEP, centre() + Vector2(140.0f, 0.0f));
            ASSERT_NE(lead(farmer, sheep), nullptr);
            a = sheep;
        }
        order(farmer, house, house->getPosition());
        // He walks there, delivers, and turns to his next job (none): the
        // animal goes in.
        ASSERT_TRUE(until([&] { return house->getCurrentAnimal() == a || !house->getQueue().empty(); }, 40.0f))
            << carried;
        const auto* lead = dynamic_cast<const iGMTaskLead*>(a->getTask());
        ASSERT_NE(lead, nullptr);
        EXPECT_EQ(lead->getStep(), 3);
        EXPECT_EQ(farmer->getNewTaskEvent().size(), 0u);
        EXPECT_EQ(handsOf(*farmer).countItems(ITEM_PEACOCK), 0u);
        // Shorn or plucked, it comes out bare.
        ASSERT_TRUE(until([&] { return a->getTask() == nullptr || dynamic_cast<const iGMTaskLead*>(a->getTask()) == nullptr; },
                          20.0f))
            << carried;
        EXPECT_TRUE(a->isBare());
        manager->removeObject(a, true);
        manager->removeObject(farmer, true);
        cScavenger::flush();
    }
}
