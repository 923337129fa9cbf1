// Working animals: the donkey's and the hamster's day by their forage
// feeder (wait, eat, work, sleep, woken by a click) on a settable clock, the
// places their tasks use, and what the factory and the tutorial hear.

#include "zora/Donkey.h"
#include "zora/Hamster.h"

#include "shell/PictureHL.h"
#include "zora/SlaveTasks.h"
#include "workers/TaskMove.h"
#include "workers/TaskWait.h"
#include "world/Task.h"
#include "zora/FarmFixtures.h"
#include "support/FakeFeeder.h"

#include <gtest/gtest.h>

namespace
{
// A forage feeder beside a factory: the factory's position plus the three
// place offsets; the factory starts when the test lets it, and then sets the
// animal to work as the real feeder does.
class ForageFeeder : public Fixtures::FakeFeeder, public iGMSlaveFeeder
{
public:
    ForageFeeder() : FakeFeeder(nullptr, ITEM_NONE, 10) {}
    void startWork() override
    {
        if (slave != nullptr)
            slave->startWork();
    }
    void stopWork() override
    {
        if (slave != nullptr)
            slave->stopWork();
    }
    void wakeSlave() override
    {
        if (count > 0 && slave != nullptr && !slave->isReadyToWork())
            slave->requestWork();
    }
    bool hasItems(uint32_t n) override { return count >= n && slave != nullptr && slave->isReadyToWork(); }

    Vector2 getSlaveEntrancePos() const override { return factory.getPosition() + Vector2(60, 40); }
    Vector2 getSlaveEatPos() const override { return factory.getPosition() + Vector2(40, 20); }
    Vector2 getSlaveWorkPos() const override { return factory.getPosition() + Vector2(-50, 10); }
    WString getSlaveWorkCurve() const override { return curve; }
    uint32_t getForageCount() const override { return count; }
    iGMTerrainObject* getSlaveFactory() const override { return const_cast<World::TestObject*>(&factory); }
    bool canFactoryStart() override { return factoryCanStart; }
    void startFactory() override
    {
        ++factoryStarts;
        startWork();
    }

    World::TestObject factory{OBJECT_KIND_FACTORY};
    bool factoryCanStart = true;
    int factoryStarts = 0;
    WString curve;
};

class SlaveTest : public Farm::FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        for (const char16_t* name : {u"Game/donkey.png", u"Game/shadow.png", u"Game/zzz.png"})
            addTexture(name, 32, 32);
        const std::string body = "[COMMON]\nclick_area=\"-20,-40;20,-40;20,0;-20,0\"\noffset_body=\"0,-10\"\n"
                                 "offset_shadow=\"0,2\"\nheight=\"0\"\nheight_work=\"12\"\n"
                                 "[PARAMS]\nspeed=\"100\"\nwork_speed=\"40\"\ntime_eat=\"3\"\ntime_wait=\"20\"\n"
                                 "stroll_radius=\"100,200\"\n"
                                 "[DEFAULT]\npicture=\"Game/donkey.png\"\n[SHADOW]\npicture=\"Game/shadow.png\"\n"
                                 "[ICON_SLEEP]\npicture=\"Game/zzz.png\"\nposition=\"0,-60\"\n"
                                 "[STAND]\npicture=\"Game/donkey.png\"\n[RUN]\npicture=\"Game/donkey.png\"\n"
                                 "[EAT]\npicture=\"Game/donkey.png\"\n[SLEEP]\npicture=\"Game/donkey.png\"\n"
                                 "[WORK]\npicture=\"Game/donkey.png\"\n";
        addIniText(cGMDonkey::FILE, body);
        addIniText(cGMHamster::FILE, body);
        feeder.factory.setPosition(Vector2(300, 300));
    }
    void TearDown() override
    {
        delete feeder.slave;
        feeder.slave = nullptr;
        FarmStage::TearDown();
    }

    iGMSlave* make(int32_t type)
    {
        feeder.slave = iGMSlave::create(type, nullptr, &feeder);
        feeder.slave->setPosition(feeder.getSlaveEatPos());
        return feeder.slave;
    }

    static int32_t taskType(const iGMSlave& slave)
    {
        return slave.getTask() != nullptr ? slave.getTask()->getType() : -1;
    }

    ForageFeeder feeder;
};
} // namespace

TEST_F(SlaveTest, TheDonkeysDayFromWaitingToWorkToSleepAndAClick)
{
    iGMSlave* donkey = make(iGMSlave::SLAVE_DONKEY);
    EXPECT_EQ(donkey->getKind(), OBJECT_KIND_SLAVE);
    EXPECT_EQ(donkey->getSlaveType(), iGMSlave::SLAVE_DONKEY);
    EXPECT_FLOAT_EQ(donkey->getTimeEat(), 3.0f);
    feeder.count = 2;

    // Standing by the building, it waits there.
    frame(0.1f);
    EXPECT_EQ(taskType(*donkey), cGMTaskSlaveWait::TYPE);
    EXPECT_EQ(donkey->getPosition(), feeder.getSlaveEatPos());
    EXPECT_FALSE(donkey->isReadyToWork());

    // The factory's start test asks for work: the animal eats first.
    feeder.wakeSlave();
    frame(0.1f);
    EXPECT_EQ(donkey->getState(), iGMSlave::STATE_EAT);
    EXPECT_EQ(taskType(*donkey), cGMTaskSlaveEat::TYPE);
    EXPECT_EQ(donkey->getAnimationEntry(), iGMSlave::ANIM_EAT);

    // The meal takes "time_eat": then it is ready and starts the factory,
    // which sets it to work on the treadmill at the work height.
    EXPECT_FALSE(frameUntil(0.1f, 25, [&] { return feeder.factoryStarts > 0; }));
    EXPECT_TRUE(frameUntil(0.1f, 10, [&] { return feeder.factoryStarts > 0; }));
    EXPECT_EQ(donkey->getState(), iGMSlave::STATE_WORK);
    frame(0.1f);
    EXPECT_EQ(taskType(*donkey), cGMTaskDonkeyWork::TYPE);
    EXPECT_EQ(donkey->getTask()->getPhase(), iGMSlave::ANIM_WORK);
    EXPECT_EQ(donkey->getPosition(), feeder.getSlaveWorkPos());
    EXPECT_FLOAT_EQ(donkey->getHeight(), 12.0f);
    EXPECT_FLOAT_EQ(donkey->getMoveSpeed(4), 40.0f) << "it walks the treadmill at the work speed";
    EXPECT_TRUE(donkey->isReadyToWork());

    // The cycle ends: back on the eating place, no longer ready.
    feeder.count = 0;
    feeder.stopWork();
    EXPECT_FALSE(donkey->isReadyToWork());
    EXPECT_EQ(donkey->getPosition(), feeder.getSlaveEatPos());
    frame(0.1f);
    EXPECT_EQ(taskType(*donkey), cGMTaskSlaveWait::TYPE);
    frame(0.1f);
    EXPECT_FLOAT_EQ(donkey->getHeight(), 0.0f) << "the wait puts it back on the ground";

    // With an empty feeder each completed wait sends it to sleep.
    EXPECT_FALSE(donkey->testHover(donkey->getPosition() + Vector2(0, -20)));
    EXPECT_TRUE(frameUntil(0.5f, 45, [&] { return donkey->isSleeping(); }));
    frame(0.1f);
    EXPECT_EQ(taskType(*donkey), cGMTaskDonkeySleep::TYPE);
    frame(0.1f);
    EXPECT_EQ(donkey->getAnimationEntry(), iGMSlave::ANIM_SLEEP);
    EXPECT_TRUE(donkey->getSleepIcon()->isVisible());
    EXPECT_TRUE(donkey->testHover(donkey->getPosition() + Vector2(0, -20))) << "only a sleeping animal is clicked";
    host.mode = iGMObjectHost::MODE_SELL;
    EXPECT_FALSE(donkey->testHover(donkey->getPosition() + Vector2(0, -20)));
    host.mode = iGMObjectHost::MODE_NORMAL;

    // Refilled, it sleeps on; the tutorial hears that it could work.
    feeder.count = 3;
    feeder.wakeSlave();
    for (int i = 0; i < 100; ++i)
        frame(0.5f);
    EXPECT_TRUE(donkey->isSleeping());
    ASSERT_FALSE(lesson.events.empty());
    EXPECT_EQ(lesson.events.back().first, EVENT_C_DONKEY);
    EXPECT_EQ(lesson.events.back().second, donkey);

    // A click wakes it: it stands, hurries until its next task ends, and
    // goes to eat for the waiting request.
    const float walk = donkey->getMoveSpeed(1);
    donkey->wakeUp();
    EXPECT_EQ(donkey->getState(), iGMSlave::STATE_STAND);
    EXPECT_TRUE(donkey->isHurrying());
    EXPECT_FLOAT_EQ(donkey->getMoveSpeed(1), 2.0f * walk);
    frame(0.1f);
    EXPECT_EQ(donkey->getState(), iGMSlave::STATE_EAT);
    EXPECT_FALSE(donkey->getSleepIcon()->isVisible());
    EXPECT_TRUE(donkey->isHurrying());
    EXPECT_TRUE(frameUntil(0.1f, 40, [&] { return donkey->isReadyToWork(); }));
    EXPECT_FALSE(donkey->isHurrying());
}

TEST_F(SlaveTest, AMealLeftWithAnEmptyFeederOrInterruptedMustBeEatenAgain)
{
    iGMSlave* donkey = make(iGMSlave::SLAVE_DONKEY);
    feeder.count = 1;
    feeder.wakeSlave();
    frame(0.1f);
    ASSERT_EQ(taskType(*donkey), cGMTaskSlaveEat::TYPE);
    // A worker or thief empties the feeder during the meal.
    feeder.count = 0;
    EXPECT_TRUE(frameUntil(0.1f, 40, [&] { return donkey->getState() == iGMSlave::STATE_STAND; }));
    EXPECT_FALSE(donkey->isReadyToWork());
    EXPECT_EQ(feeder.factoryStarts, 0);

    // A fed animal keeps eating while the factory cannot start; the start
    // interrupts the meal: it stands that cycle, stays ready, and works in
    // the next one without another meal.
    feeder.count = 4;
    feeder.factoryCanStart = false;
    feeder.wakeSlave();
    EXPECT_TRUE(frameUntil(0.1f, 40, [&] { return donkey->isReadyToWork(); }));
    frame(0.1f);
    EXPECT_EQ(donkey->getState(), iGMSlave::STATE_EAT);
    EXPECT_EQ(taskType(*donkey), cGMTaskSlaveEat::TYPE) << "another meal while the factory waits";
    feeder.startWork();
    EXPECT_EQ(donkey->getState(), iGMSlave::STATE_STAND);
    EXPECT_TRUE(donkey->isReadyToWork());
    frame(0.1f);
    EXPECT_EQ(taskType(*donkey), cGMTaskSlaveWait::TYPE);
    feeder.stopWork();
    EXPECT_TRUE(feeder.hasItems(1));
    feeder.startWork();
    frame(0.1f);
    EXPECT_EQ(taskType(*donkey), cGMTaskDonkeyWork::TYPE);
}

TEST_F(SlaveTest, TheDonkeysTreadmillCurveRestartsFromTheWorkPlaceUntilTheWorkEnds)
{
    addCurves(u"Config/Curves/slave.crv", {{"pos_x", {0, 0, 1, 30}}});
    feeder.curve = u"Config/Curves/slave.crv";
    iGMSlave* donkey = make(iGMSlave::SLAVE_DONKEY);
    feeder.count = 1;
    donkey->startWork();
    frame(0.1f);
    auto* work = dynamic_cast<cGMTaskDonkeyWork*>(donkey->getTask());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getLaps(), 1);
    const Vector2 place = feeder.getSlaveWorkPos();
    frameUntil(0.1f, 5, [] { return false; });
    EXPECT_GT(donkey->getPosition().x, place.x + 10.0f) << "the curve walks it along the treadmill";
    EXPECT_TRUE(frameUntil(0.1f, 10, [&] { return work->getLaps() == 2; }));
    EXPECT_LT(donkey->getPosition().x, place.x + 10.0f) << "each lap starts again on the work place";
    EXPECT_TRUE(frameUntil(0.1f, 12, [&] { return work->getLaps() == 3; }));
    donkey->stopWork();
    EXPECT_EQ(donkey->getPosition(), feeder.getSlaveEatPos());
}

TEST_F(SlaveTest, TheHamsterWorksHiddenInsideAndSleepsWhereItEats)
{
    iGMSlave* hamster = make(iGMSlave::SLAVE_HAMSTER);
    EXPECT_EQ(hamster->getSlaveType(), iGMSlave::SLAVE_HAMSTER);
    hamster->setPosition(Vector2(10, 10));
    feeder.count = 1;
    frame(0.1f);
    EXPECT_EQ(hamster->getPosition(), feeder.getSlaveEatPos()) << "it steps onto its eating place for any task";
    hamster->startWork();
    frame(0.1f);
    EXPECT_EQ(taskType(*hamster), cGMTaskHamsterWork::TYPE);
    EXPECT_FALSE(hamster->isVisible());
    frame(0.1f);
    EXPECT_FALSE(hamster->isVisible());
    hamster->stopWork();
    EXPECT_TRUE(hamster->isVisible());
    EXPECT_EQ(hamster->getPosition(), feeder.getSlaveEatPos());

    feeder.count = 0;
    EXPECT_TRUE(frameUntil(0.5f, 45, [&] { return hamster->isSleeping(); }));
    frame(0.1f);
    EXPECT_EQ(taskType(*hamster), cGMTaskHamsterSleep::TYPE);
    EXPECT_EQ(hamster->getPosition(), feeder.getSlaveEatPos());
    hamster->wakeUp();
    EXPECT_FALSE(hamster->isSleeping());
}

TEST_F(SlaveTest, TheAnimalFollowsItsFactoryWhenTheFactoryIsPutDown)
{
    iGMSlave* donkey = make(iGMSlave::SLAVE_DONKEY);
    frame(0.1f);
    feeder.factory.setPosition(Vector2(500, 420));
    World::TestObject other;
    donkey->onObjectPlaced(&other);
    EXPECT_EQ(donkey->getPosition(), Vector2(340, 320)) << "another object's placing does not move it";
    donkey->onObjectPlaced(&feeder.factory);
    EXPECT_EQ(donkey->getPosition(), feeder.getSlaveEatPos());
}

// Places are compared as whole-number points, each coordinate truncated
// toward zero.
TEST(SlavePlaceTest, PlacesAreTheSameWhenTheirTruncatedPointsAre)
{
    const struct
    {
        Vector2 a, b;
        bool same;
    } cases[] = {
        {{10.9f, 5.2f}, {10.2f, 5.9f}, true},
        {{-0.7f, 3.0f}, {0.6f, 3.5f}, true},
        {{11.0f, 5.0f}, {10.99f, 5.0f}, false},
        {{-1.0f, 0.0f}, {-0.99f, 0.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iGMSlave::isSamePlace(c.a, c.b), c.same) << c.a.x << "," << c.a.y << " / " << c.b.x << "," << c.b.y;
}

// On a terrain with a path finder: an animal away from its eating place
// walks there by way of the entrance; one already there waits at once; the
// sleeping donkey strolls off from the entrance.
TEST_F(SlaveTest, TheTasksWalkByTheEntranceOnlyWhenTheAnimalIsElsewhere)
{
    makeTerrain();
    feeder.factory.setPosition(Vector2(400, 300));
    iGMSlave* donkey = make(iGMSlave::SLAVE_DONKEY);
    cGMTaskSlaveWait atPlace(&feeder, donkey);
    EXPECT_EQ(atPlace.getSubtask(), nullptr) << "no walk; the wait starts with the first update";
    atPlace.update(0.1f);
    EXPECT_NE(dynamic_cast<cGMTaskWait*>(atPlace.getSubtask()), nullptr);
    EXPECT_EQ(atPlace.getSubtask()->getPhase(), iGMSlave::ANIM_STAND);

    donkey->setPosition(Vector2(200, 500));
    cGMTaskSlaveWait away(&feeder, donkey);
    auto* walk = dynamic_cast<cGMTaskMove*>(away.getSubtask());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getDestination(), feeder.getSlaveEntrancePos());
    EXPECT_EQ(walk->getPhase(), iGMSlave::ANIM_RUN);
    cGMTaskSlaveEat eat(donkey, &feeder);
    ASSERT_NE(dynamic_cast<cGMTaskMove*>(eat.getSubtask()), nullptr);
    EXPECT_EQ(dynamic_cast<cGMTaskMove*>(eat.getSubtask())->getDestination(), feeder.getSlaveEntrancePos());

    donkey->setPosition(feeder.getSlaveEatPos());
    cGMTaskDonkeySleep sleep(donkey, &feeder);
    sleep.update(0.1f);
    EXPECT_NE(dynamic_cast<cGMTaskMove*>(sleep.getSubtask()), nullptr) << "it strolls off to sleep";
    EXPECT_LT((donkey->getPosition() - feeder.getSlaveEntrancePos()).length(), 8.0f) << "from the entrance";
}
