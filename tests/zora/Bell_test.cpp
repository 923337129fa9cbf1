// The bell: its gathering places (ordered, merged, taken and given back,
// and given back when an animal leaves the field), ringing (a swinging bell
// ignores clicks), which animals it calls and in what order, and the
// working animals it wakes.

#include "zora/Bell.h"

#include "shell/PictureHL.h"
#include "support/FakeSlave.h"
#include "world/ObjectFactory.h"
#include "zora/BarnFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
using Barn::Animal;

class BellTest : public Barn::BarnStage
{
protected:
    void SetUp() override
    {
        BarnStage::SetUp();
        addTexture(u"Game/post.png", 64, 96);
        addTexture(u"Game/bell.png", 480, 40);
        bellFile("points=\"30,0; -30,0; 0,10; -30,0; 0,-10\"\n");
        Animal::ms_calls = 0;
    }
    void bellFile(const std::string& points)
    {
        putIni(cGMBell::FILE, "[COMMON]\nclick_area=\"-30,-60;30,-60;30,10;-30,10\"\n" + points +
                                  "[PIC_BASE]\npicture=\"Game/post.png\"\n"
                                  "[BELL]\npicture=\"Game/bell.png\"\nanim_frame_size=\"40,40\"\n"
                                  "anim_frame_count=\"12\"\nanim_length=\"1.2\"\nanim_looped=\"0\"\n");
    }
    cGMBell* make()
    {
        auto* bell = dynamic_cast<cGMBell*>(cGMObjectCreator::create(nullptr, OBJECT_TYPE_BELL));
        EXPECT_NE(bell, nullptr);
        return bell;
    }
    Animal* at(Animal* animal, const Vector2& position, bool ready = true)
    {
        animal->setPosition(position);
        animal->ready = ready;
        return field(animal);
    }
    int rings() const { return int(std::count(farm.sounds.begin(), farm.sounds.end(), "CLICK_BELL")); }
};

TEST_F(BellTest, PlacesGoOutSmallestXThenYAndComeBack)
{
    cGMBell* bell = field(make());
    bell->setPosition(Vector2(100, 100));
    ASSERT_EQ(bell->getFreePlaces().size(), 4u) << "equal offsets count once";
    Animal* a = field(Barn::goat());
    Animal* b = field(Barn::goat());
    Animal* c = field(Barn::goat());
    EXPECT_TRUE(bell->takePlace(a));
    EXPECT_FALSE(bell->canTakePlace(a));
    EXPECT_FALSE(bell->takePlace(a));
    EXPECT_TRUE(bell->takePlace(b));
    EXPECT_TRUE(bell->takePlace(c));
    EXPECT_EQ(bell->getPlacePos(a), Vector2(70, 100));
    EXPECT_EQ(bell->getPlacePos(b), Vector2(100, 90));
    EXPECT_EQ(bell->getPlacePos(c), Vector2(100, 110));
    bell->releasePlace(b);
    Animal* d = field(Barn::sheep());
    EXPECT_TRUE(bell->takePlace(d));
    EXPECT_EQ(bell->getPlacePos(d), Vector2(100, 90));

    // An animal sold while it walks to the bell gives its place back.
    remove(a);
    EXPECT_EQ(bell->getTakenCount(), 2u);
    ASSERT_EQ(bell->getFreePlaces().size(), 2u);
    EXPECT_EQ(*bell->getFreePlaces().begin(), Vector2(-30, 0));
}

TEST_F(BellTest, RingingCallsEveryWaitingGrazerNearestFirst)
{
    // Three places, five ready animals: the places are taken by the bell
    // tasks later, so all five are called.
    bellFile("points=\"10,0;20,0;30,0\"\n");
    cGMBell* bell = field(make());
    bell->setPosition(Vector2(0, 0));
    Animal* far = at(Barn::goat(), Vector2(300, 0));
    Animal* near = at(Barn::sheep(), Vector2(50, 0));
    Animal* mid = at(Barn::peacock(), Vector2(0, 120));
    Animal* tie1 = at(Barn::goat(), Vector2(0, -200));
    Animal* tie2 = at(Barn::goat(), Vector2(200, 0));
    Animal* hen = at(Barn::chicken(), Vector2(10, 0));
    Animal* notReady = at(Barn::goat(), Vector2(20, 0), false);
    near->taskType = TASK_TYPE_READY;
    near->updateTask();

    bell->ring();
    EXPECT_EQ(rings(), 1);
    EXPECT_EQ(near->bellOrder, 0);
    EXPECT_EQ(mid->bellOrder, 1);
    EXPECT_EQ(std::min(tie1->bellOrder, tie2->bellOrder), 2);
    EXPECT_EQ(std::max(tie1->bellOrder, tie2->bellOrder), 3);
    EXPECT_EQ((tie1 < tie2) == (tie1->bellOrder < tie2->bellOrder), true) << "equal distances by address";
    EXPECT_EQ(far->bellOrder, 4);
    EXPECT_EQ(hen->bell, nullptr);
    EXPECT_EQ(notReady->bell, nullptr);
    // The running task is ended and reported, so the next one answers.
    EXPECT_EQ(near->getTask(), nullptr);
    ASSERT_EQ(near->finished.size(), 1u);
    EXPECT_EQ(near->finished[0].first, TASK_TYPE_READY);

    // A second click while it swings does nothing; once it rests it rings.
    bell->ring();
    EXPECT_EQ(rings(), 1);
    EXPECT_FALSE(bell->isResting());
    frameUntil(0.1f, 30, [bell] { return bell->isResting(); });
    EXPECT_TRUE(bell->isResting());
    bell->ring();
    EXPECT_EQ(rings(), 2);
}

TEST_F(BellTest, AnAnimalHoldingAPlaceIsNotCalledAgain)
{
    cGMBell* bell = field(make());
    Animal* goat = at(Barn::goat(), Vector2(40, 0));
    bell->takePlace(goat);
    bell->callAll();
    EXPECT_EQ(goat->bell, nullptr);
}

TEST_F(BellTest, WithoutPlacesTheBellStillRingsAndWakesWorkingAnimals)
{
    bellFile("");
    cGMBell* bell = field(make());
    Animal* goat = at(Barn::goat(), Vector2(40, 0));
    auto* donkey = new Fixtures::FakeSlave();
    donkey->setState(iGMSlave::STATE_SLEEP);
    field(donkey);
    bell->ring();
    EXPECT_EQ(rings(), 1);
    EXPECT_EQ(goat->bell, nullptr);
    EXPECT_EQ(donkey->wakes, 1);
    EXPECT_FALSE(donkey->isSleeping());
}
} // namespace
