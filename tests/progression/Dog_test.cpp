// The guard dog and its house by day: sleeping at home, walking home after
// a rest, running to stray animals and kicking them on, leaving animals be
// at night, following a moved house; the house's stars and their save, its
// circle and hover, and the level's end while the dog is on a job.

#include "progression/DogTasks.h"
#include "workers/TaskMove.h"
#include "DogStage.h"
#include "support/FakeAnimal.h"

#include <gtest/gtest.h>

#include <cmath>

using Dog::DogStage;

namespace
{
// An animal that notes whether the dog still tended it when it was deleted.
class WatchedAnimal : public Fixtures::FakeAnimal
{
public:
    explicit WatchedAnimal(bool* tendedAtDeath) : m_tended(tendedAtDeath) {}
    // The derived destructor runs before the base class goes, so the dog's flag can still be read
    // here. The bool belongs to the test and has to outlive the animal.
    ~WatchedAnimal() override { *m_tended = isTakenByDog(); }

private:
    bool* m_tended;
};
} // namespace

class DogTest : public DogStage
{
};

// ---------------------------------------------------------------- at home

TEST_F(DogTest, TheDogSleepsOnItsHomePointAndWalksHomeAfterARestElsewhere)
{
    cGMDogHouse* house = addHouse();
    EXPECT_EQ(house->getDog(), nullptr);
    // The house makes its dog in its first frame, not when it is created, so the tests run one
    // frame before they ask for the dog.
    frames(house, 1);
    cGMDog* dog = house->getDog();
    ASSERT_NE(dog, nullptr);
    const Vector2 home = house->getHomePoint();
    EXPECT_EQ(dog->getPosition(), home);
    EXPECT_EQ(taskType(dog), cGMTaskWait::TYPE);
    EXPECT_EQ(phase(dog), cGMDog::PHASE_SLEEP);
    EXPECT_EQ(dog->getAnimations()->getAnimationIndex(), 3u);

    // One step off the home point: it waits standing, then runs home and
    // sleeps there.
    dog->setPosition(home + Vector2(48.0f, 0.0f));
    // The sleep under way is dropped, so the next frame chooses a task by the new position instead
    // of letting the old rest run out.
    dog->finishTask();
    frames(house, 1);
    EXPECT_EQ(taskType(dog), cGMTaskWait::TYPE);
    EXPECT_EQ(phase(dog), cGMDog::PHASE_STAND);
    bool ranHome = false;
    // Forty frames of 0.1 s are 4 s, ample for a rest of 1 s and 48 units at 200 a second. The
    // limit keeps a dog that does not get home from hanging the test.
    for (int i = 0; i < 40 && !(dog->getPosition() == home && phase(dog) == cGMDog::PHASE_SLEEP); ++i) {
        frames(house, 1);
        // The run is over by the time the loop ends, so it has to be noted while it happens.
        ranHome = ranHome || (taskType(dog) == cGMTaskMove::TYPE && phase(dog) == cGMDog::PHASE_RUN);
    }
    EXPECT_TRUE(ranHome);
    EXPECT_EQ(dog->getPosition(), home);
    EXPECT_EQ(phase(dog), cGMDog::PHASE_SLEEP);
    EXPECT_EQ(dog->getAnimations()->getAnimationIndex(), 3u);
}

TEST_F(DogTest, AMovedHouseTakesTheHomePointAlongAfterTheNextRest)
{
    cGMDogHouse* house = addHouse();
    frames(house, 1);
    cGMDog* dog = house->getDog();
    house->setPosition(house->getPosition() + Vector2(128.0f, 0.0f));
    // The home point follows the house's position, so it is read after the move and is already the
    // new one.
    const Vector2 home = house->getHomePoint();
    // Five frames are 0.5 s, less than the rest of 1 s, so the dog has no reason to set off yet.
    frames(house, 5);
    // Still resting where it was.
    EXPECT_NE(dog->getPosition(), home);
    for (int i = 0; i < 60 && dog->getPosition() != home; ++i)
        frames(house, 1);
    EXPECT_EQ(dog->getPosition(), home);
    // The loop stops on the frame of arrival; the dog may take up its sleep only in the next one.
    frames(house, 1);
    EXPECT_EQ(phase(dog), cGMDog::PHASE_SLEEP);
}

// ---------------------------------------------------------------- animals

TEST_F(DogTest, TheDogRunsToAStrayAnimalAndKicksItOn)
{
    cGMDogHouse* house = addHouse();
    frames(house, 1);
    cGMDog* dog = house->getDog();
    // 140 is inside the animal seek radius of 200 but well outside the work radius of 40, so the
    // dog has to notice the animal and also run to it.
    Fixtures::FakeAnimal* animal = addAnimal(freeNear(house->getHomePoint() + Vector2(140.0f, 0.0f)));

    // The rest is cut short: the dog sleeps on until it sets off.
    frames(house, 1);
    // The pasture task is taken at once, but while its delay runs it keeps the phase the dog had
    // before, so a sleeping dog goes on looking asleep.
    EXPECT_EQ(taskType(dog), cGMTaskPasture::TYPE);
    EXPECT_EQ(phase(dog), cGMDog::PHASE_SLEEP);
    EXPECT_TRUE(animal->isTakenByDog());
    // Half a second later (and the frame that ends the wait) it runs.
    frames(house, 5);
    EXPECT_EQ(phase(dog), cGMDog::PHASE_SLEEP);
    frames(house, 2);
    EXPECT_EQ(phase(dog), cGMDog::PHASE_RUN);
    EXPECT_EQ(dog->getAnimations()->getAnimationIndex(), 1u);

    // About 100 units remain until the animal is within reach, some 0.5 s at 200 a second; thirty
    // frames allow 3 s.
    for (int i = 0; i < 30 && !animal->isKicked(); ++i)
        frames(house, 1);
    EXPECT_TRUE(animal->isKicked());
    EXPECT_LE((dog->getPosition() - animal->getPosition()).length(), dog->getAnimalWorkRadius());
}

TEST_F(DogTest, OnlyAFreeUntendedAnimalThatIsNotReadyNearTheHouseIsNoticed)
{
    cGMDogHouse* house = addHouse();
    frames(house, 1);
    const cGMDog* dog = house->getDog();
    const Vector2 home = house->getHomePoint();
    struct Case
    {
        const char* what;
        float distance;
        int32_t state;
        bool ready;
        bool tended;
        bool noticed;
    };
    // The first three rows are noticed, and each later row breaks one condition only. The radius
    // counts as inside: 200 is noticed, 210 is not.
    const Case cases[] = {
        {"strolling near", 150.0f, iGMAnimal::STATE_IDLE, false, false, true},
        {"asleep near", 150.0f, iGMAnimal::STATE_SLEEPING, false, false, true},
        {"on the radius", 200.0f, iGMAnimal::STATE_IDLE, false, false, true},
        {"beyond the radius", 210.0f, iGMAnimal::STATE_IDLE, false, false, false},
        {"held by an order", 150.0f, iGMAnimal::STATE_HELD, false, false, false},
        {"ready for collection", 150.0f, iGMAnimal::STATE_IDLE, true, false, false},
        {"tended already", 150.0f, iGMAnimal::STATE_IDLE, false, true, false},
    };
    for (const Case& c : cases) {
        // The position is not moved to a free cell centre as elsewhere, because that would shift
        // the distance the row is about.
        Fixtures::FakeAnimal* animal = addAnimal(home + Vector2(0.0f, c.distance));
        animal->setState(c.state);
        animal->ready = c.ready;
        animal->setTakenByDog(c.tended);
        EXPECT_EQ(dog->findAnimal(), c.noticed ? animal : nullptr) << c.what;
        // Each animal goes before the next row, so the search has a single candidate. No frame
        // runs in this loop either, so the dog does not take one by itself.
        objects->removeObject(animal, true);
    }
}

TEST_F(DogTest, APastureRunEndsWhenTheAnimalIsTakenOrLeavesTheField)
{
    cGMDogHouse* house = addHouse();
    frames(house, 1);
    cGMDog* dog = house->getDog();
    const Vector2 near = freeNear(house->getHomePoint() + Vector2(160.0f, 0.0f));

    // Picked up by a worker's order in the middle of the chase.
    Fixtures::FakeAnimal* held = addAnimal(near);
    // One frame notices the animal, the delay of 0.5 s ends within the next seven, and the ninth
    // is still early in a run of about 120 units. More frames could let the dog arrive and kick.
    frames(house, 9);
    ASSERT_EQ(taskType(dog), cGMTaskPasture::TYPE);
    ASSERT_EQ(phase(dog), cGMDog::PHASE_RUN);
    // The task looks at the animal's state when it is updated, so the chase ends in the next frame
    // and not in this call.
    held->setState(iGMAnimal::STATE_HELD);
    frames(house, 1);
    EXPECT_NE(taskType(dog), cGMTaskPasture::TYPE);
    EXPECT_FALSE(held->isTakenByDog());
    EXPECT_FALSE(held->isKicked());
    // The first animal has to go, or it would stay in the list beside the second one.
    objects->removeObject(held, true);

    // Taken off the field: the run fails and the animal's flag goes back, so
    // that it is tended again once it is put down.
    Fixtures::FakeAnimal* moved = addAnimal(near);
    frames(house, 2);
    ASSERT_EQ(taskType(dog), cGMTaskPasture::TYPE);
    // With false the animal is taken off the list but not deleted, so it can be asked below and
    // put back. Its flag falls during this call, before the dog has had another frame.
    objects->removeObject(moved, false);
    EXPECT_FALSE(moved->isTakenByDog());
    frames(house, 1);
    EXPECT_NE(taskType(dog), cGMTaskPasture::TYPE);
    objects->addObject(moved);
    frames(house, 1);
    EXPECT_EQ(taskType(dog), cGMTaskPasture::TYPE);
    EXPECT_TRUE(moved->isTakenByDog());
}

TEST_F(DogTest, AtNightTheDogStandsGuardAndLeavesTheAnimalsBe)
{
    cGMDogHouse* house = addHouse();
    // Night comes before the first frame, so the very first task of the new dog is the watch.
    setNight(true);
    Fixtures::FakeAnimal* animal = addAnimal(freeNear(house->getHomePoint() + Vector2(100.0f, 0.0f)));
    frames(house, 1);
    cGMDog* dog = house->getDog();
    EXPECT_EQ(taskType(dog), cGMTaskWait::TYPE);
    EXPECT_EQ(phase(dog), cGMDog::PHASE_STAND);
    // The watch runs its course; a sleeping animal near the house does not
    // start it over every frame.
    frames(house, 4);
    ASSERT_EQ(taskType(dog), cGMTaskWait::TYPE);
    // The cast relies on the task type asserted just above. With a rest of 1 s, the frames run so
    // far leave about 0.5 to 0.6 s; a watch started anew each frame would stay near 1 s and miss
    // the limit of 0.75.
    EXPECT_LT(static_cast<const cGMTaskWait*>(dog->getTask())->getRemaining(), 0.75f);
    // Three more seconds outlast the first watch, so the choice made after it is covered too.
    frames(house, 30);
    EXPECT_FALSE(animal->isTakenByDog());
    EXPECT_FALSE(animal->isKicked());
    EXPECT_EQ(dog->getPosition(), house->getHomePoint());

    // Morning: the animal is noticed again.
    setNight(false);
    frames(house, 1);
    EXPECT_EQ(taskType(dog), cGMTaskPasture::TYPE);
}

TEST_F(DogTest, TheLevelsEndFindsEveryAnimalStillThereWhenTheDogLetsGo)
{
    // The animal comes first in the manager's list, so it is deleted before
    // the house and its dog.
    bool tendedAtDeath = true;
    // The flag starts as true, so the check at the end passes only if the destructor really ran
    // and found the animal untended.
    auto* animal = new WatchedAnimal(&tendedAtDeath);
    objects->addObject(animal);
    cGMDogHouse* house = addHouse();
    // The animal had to be added before the house existed, so it gets its place only now that
    // there is a home point to measure from.
    animal->setPosition(freeNear(house->getHomePoint() + Vector2(160.0f, 0.0f)));
    frames(house, 9);
    ASSERT_EQ(taskType(house->getDog()), cGMTaskPasture::TYPE);
    ASSERT_TRUE(animal->isTakenByDog());
    // Deleting the manager is the level's end. The dog has to let go before the first object is
    // deleted, or it would later clear the flag of an animal that no longer exists.
    objects.reset();
    EXPECT_FALSE(tendedAtDeath);
}

TEST_F(DogTest, SellingTheHouseEndsTheDogsJobAndGivesTheAnimalBack)
{
    cGMDogHouse* house = addHouse();
    Fixtures::FakeAnimal* animal = addAnimal(freeNear(house->getHomePoint() + Vector2(160.0f, 0.0f)));
    frames(house, 3);
    ASSERT_TRUE(animal->isTakenByDog());
    // The house is deleted and its dog with it, so from here on only the animal may be asked.
    objects->removeObject(house, true);
    EXPECT_FALSE(animal->isTakenByDog());
}

// ---------------------------------------------------------------- the house

TEST_F(DogTest, StarsLightInOrderAndTheirCountIsSaved)
{
    cGMDogHouse* house = addHouse();
    const auto& stars = house->getStars();
    ASSERT_EQ(stars.size(), 3u);
    // Index 1 is the second star, so these values come from the keys ending in _2 in the house's
    // configuration.
    EXPECT_FLOAT_EQ(stars[1]->getAngle(), 15.0f);
    EXPECT_TRUE(stars[1]->getTransformFlag(UI::cControl::TF_MIRROR_X));
    EXPECT_FALSE(stars[1]->getTransformFlag(UI::cControl::TF_MIRROR_Y));
    EXPECT_TRUE(stars[2]->getTransformFlag(UI::cControl::TF_MIRROR_Y));
    EXPECT_FLOAT_EQ(stars[1]->getScale().x, 0.8f);
    EXPECT_NEAR(stars[2]->getDeep() - stars[0]->getDeep(), 0.002f, 1e-6f);
    for (const UI::cPicture* star : stars)
        EXPECT_FALSE(star->isVisible());

    house->lightNextStar();
    house->lightNextStar();
    EXPECT_EQ(house->countLitStars(), 2u);
    EXPECT_TRUE(stars[0]->isVisible());
    EXPECT_TRUE(stars[1]->isVisible());
    EXPECT_FALSE(stars[2]->isVisible());

    sSerializationRecord record;
    house->save(record);
    // The record holds the position, two floats of 4 bytes, and the star count, another 4: 12
    // bytes.
    EXPECT_EQ(record.data.size(), 12u);
    // This house is not added to the manager, so the test owns it and deletes it.
    std::unique_ptr<cGMDogHouse> copy(
        dynamic_cast<cGMDogHouse*>(cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_DOG_HOUSE)));
    copy->load(record);
    EXPECT_EQ(copy->getPosition(), house->getPosition());
    EXPECT_EQ(copy->countLitStars(), 2u);

    // More stars saved than the house has: all lit, and no more later.
    struct Case
    {
        const char* what;
        uint32_t count;
        bool withCount;
        uint32_t lit;
    };
    for (const Case& c : {Case{"more than there are", 9u, true, 3u}, Case{"none", 0u, true, 0u},
                          Case{"count cut off", 0u, false, 0u}}) {
        std::unique_ptr<cGMDogHouse> other(
            dynamic_cast<cGMDogHouse*>(cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_DOG_HOUSE)));
        sSerializationRecord saved;
        // The values are written in the order the house saves them, position first. Without the
        // count the record ends after 8 bytes; the position must still load, and no star is lit.
        saved.data.writeValue(Vector2(300.0f, 200.0f));
        if (c.withCount)
            saved.data.writeValue(c.count);
        other->load(saved);
        EXPECT_EQ(other->getPosition(), Vector2(300.0f, 200.0f)) << c.what;
        EXPECT_EQ(other->countLitStars(), c.lit) << c.what;
        other->lightNextStar();
        // The count stops at the three stars there are: 9 saved light 3, and one more leaves
        // min(4, 3) = 3, while 0 saved become 1.
        EXPECT_EQ(other->countLitStars(), std::min(c.lit + 1, 3u)) << c.what;
    }
}

TEST_F(DogTest, TheHouseIsPickedOnlyInMoveAndSellModeAndTheDogNever)
{
    cGMDogHouse* house = addHouse();
    frames(house, 1);
    const Vector2 onHouse = house->getAnchor();
    host.mode = iGMObjectHost::MODE_NORMAL;
    EXPECT_FALSE(house->testHover(onHouse));
    EXPECT_FALSE(house->isHover());
    host.mode = iGMObjectHost::MODE_MOVE;
    EXPECT_TRUE(house->testHover(onHouse));
    // The click area reaches 40 to each side, so a point 200 to the right misses it even in a mode
    // that allows picking.
    EXPECT_FALSE(house->testHover(onHouse + Vector2(200.0f, 0.0f)));
    // No level: the plain hover test.
    host.mode = iGMObjectHost::NO_LEVEL;
    EXPECT_TRUE(house->testHover(onHouse));

    cGMDog* dog = house->getDog();
    // The mode is still the one without a level, in which the house answered, so the refusal is
    // the dog's own.
    EXPECT_FALSE(dog->testHover(dog->getPosition()));
    EXPECT_EQ(dog->getClid(), OBJECT_TYPE_NONE);
}

TEST_F(DogTest, EveryHouseShowsItsCircleWhileAHouseIsCarried)
{
    cGMDogHouse* house = addHouse();
    frames(house, 1);
    // A circle 100 across covers the dog's seek radius (300).
    EXPECT_FLOAT_EQ(house->getCircle()->getScale().x, 6.0f);
    EXPECT_EQ(house->getCircle()->getPosition(), house->getDogPosition());
    EXPECT_FALSE(house->getCircle()->isVisible());

    auto* bought = dynamic_cast<cGMDogHouse*>(cGMObjectCreator::create(terrain.get(), OBJECT_TYPE_DOG_HOUSE));
    objects->beginPlacing(bought);
    frames(house, 1);
    // The frames helper drives only the house it is given, so the carried one is processed by hand
    // to update its circle.
    bought->process();
    EXPECT_TRUE(house->getCircle()->isVisible());
    EXPECT_TRUE(bought->getCircle()->isVisible());
    // Its dog comes once the house is down, not while it hangs at the cursor.
    EXPECT_EQ(bought->getDog(), nullptr);

    objects->cancelPlacing();
    // The circle is checked after another frame, since the house sets its visibility while
    // processing. The carried house is not used again after the cancel.
    frames(house, 1);
    EXPECT_FALSE(house->getCircle()->isVisible());
}

// ---------------------------------------------------------------- configuration

TEST_F(DogTest, TheDogReadsItsRangesAndKeepsTheDefaultsForWhatIsMissing)
{
    cGMDogHouse* house = addHouse();
    frames(house, 1);
    const cGMDog* dog = house->getDog();
    EXPECT_FLOAT_EQ(dog->getSpeed(), 200.0f);
    EXPECT_FLOAT_EQ(dog->getSeekRadius(), 300.0f);
    EXPECT_FLOAT_EQ(dog->getAnimalSeekRadius(), 200.0f);
    EXPECT_FLOAT_EQ(dog->getAnimalWorkRadius(), 40.0f);
    EXPECT_FLOAT_EQ(dog->getThiefWorkRadius(), 30.0f);
    EXPECT_EQ(dog->getTimeBeforeTargeting(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(dog->getTimeAfterWork(), Vector2(1.0f, 1.0f));
    // The file gives a percentage and the dog keeps a fraction: 100 becomes 1.
    EXPECT_FLOAT_EQ(dog->getStarProbability(), 1.0f);
    EXPECT_EQ(dog->getBody()->getPosition(), Vector2(0.0f, -20.0f));
    EXPECT_EQ(dog->getShadow()->getPosition(), Vector2(0.0f, 2.0f));

    // A damaged file: what does not read keeps its default.
    resources->release(cGMDog::CONFIG_FILE);
    addIniText(cGMDog::CONFIG_FILE, "[COMMON]\nspeed=\"fast\"\nseek_radius=\"\"\ntime_after_work=\"4\"\n"
                                    "star_probability=\"nan\"\n");
    cGMDog fresh(terrain.get(), house);
    EXPECT_FLOAT_EQ(fresh.getSpeed(), 300.0f);
    EXPECT_FLOAT_EQ(fresh.getSeekRadius(), 600.0f);
    EXPECT_FLOAT_EQ(fresh.getAnimalSeekRadius(), 250.0f);
    EXPECT_FLOAT_EQ(fresh.getAnimalWorkRadius(), 100.0f);
    EXPECT_FLOAT_EQ(fresh.getThiefWorkRadius(), 60.0f);
    EXPECT_EQ(fresh.getTimeBeforeTargeting(), Vector2(0.0f, 2.0f));
    // A single "4" is not a pair, so both bounds stay at the default instead of one of them
    // changing.
    EXPECT_EQ(fresh.getTimeAfterWork(), Vector2(1.0f, 3.0f));
    // "nan" must not get through, as comparisons with it are false and a draw against it would not
    // work as a probability.
    EXPECT_FLOAT_EQ(fresh.getStarProbability(), 0.05f);
}

// ---------------------------------------------------------------- the chase

TEST_F(DogTest, TheChaseIsPlannedAnewAboutOnceASecondAndStrikesWithinReach)
{
    Workers::TestActor dog;
    // At 50 a second the 400 units to the animal take 8 s, far longer than the updates below, so
    // the chase stays open while its destination is checked.
    dog.moveSpeed = 50.0f;
    dog.setPosition(freeNear({200.0f, 300.0f}));
    Fixtures::FakeAnimal animal;
    const Vector2 first = freeNear({600.0f, 300.0f});
    animal.setPosition(first);
    {
        // The task runs without a house or dog: a reach of 40, no delay, and the animal marked as
        // tended from construction. The block ends the task in mid-chase, and its destructor gives
        // the animal back.
        cGMTaskPasture task(&dog, cGMDog::PHASE_STAND, &animal, 40.0f, 0.0f);
        EXPECT_TRUE(animal.isTakenByDog());
        // Without a move under way this gives (-1, -1), which matches neither animal position, so
        // the check fails instead of following a null pointer.
        auto destination = [&task]() {
            const auto* move = dynamic_cast<const cGMTaskMove*>(task.getSubtask());
            return move != nullptr ? move->getDestination() : Vector2(-1.0f, -1.0f);
        };
        task.update(0.1f); // the first wait ends
        task.update(0.1f); // the chase sets off
        task.update(0.1f); // ... and is planned once more at once
        EXPECT_EQ(task.getPhase(), cGMTaskPasture::PHASE_RUN);
        EXPECT_EQ(destination(), first);
        const Vector2 second = freeNear({600.0f, 500.0f});
        animal.setPosition(second);
        // Nine updates are 0.9 s since the last plan, so the old destination must still stand
        // although the animal has moved.
        for (int i = 0; i < 9; ++i)
            task.update(0.1f);
        EXPECT_EQ(destination(), first) << "re-aimed before a second passed";
        // The tenths are summed as floats and may fall just short of 1 s, so a second update makes
        // sure the new plan is due.
        task.update(0.1f);
        task.update(0.1f);
        EXPECT_EQ(destination(), second);
        EXPECT_FALSE(task.isFinished());
    }
    EXPECT_FALSE(animal.isTakenByDog());

    // Within reach from the start: the strike follows the wait.
    animal.setPosition(dog.getPosition() + Vector2(30.0f, 0.0f));
    // The distance of 30 is within the reach of 40, so no run is needed after the wait of 0.2 s.
    // The task is declared after the animal and the actor, so it is destroyed before them.
    cGMTaskPasture near(&dog, cGMDog::PHASE_SLEEP, &animal, 40.0f, 0.2f);
    EXPECT_EQ(near.getPhase(), cGMDog::PHASE_SLEEP);
    for (int i = 0; i < 6 && !near.isFinished(); ++i)
        near.update(0.1f);
    EXPECT_TRUE(near.isFinished());
    EXPECT_EQ(near.getResult(), iGMTask::RESULT_DONE);
    EXPECT_TRUE(animal.isKicked());
}

TEST_F(DogTest, AnAnimalTheDogCannotReachIsPassedOver)
{
    cGMDogHouse* house = addHouse();
    frames(house, 1);
    const cGMDog* dog = house->getDog();
    // A pen of blocked cells round a point near the house.
    const Vector2 pen = house->getHomePoint() + Vector2(120.0f, 0.0f);
    // The outer edge of the wall, 16 corners at radius 60. The pen's centre is 120 from home,
    // inside the seek radius, so distance is not what hides the animal.
    Poly ring;
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) / 16.0f * 6.2831853f;
        ring.addPoint(pen + Vector2(std::cos(a), std::sin(a)) * 60.0f);
    }
    Poly inner;
    // The inner corners are added in reverse, so the corner at angle step k is found at index 15 -
    // k.
    for (int i = 15; i >= 0; --i) {
        const float a = static_cast<float>(i) / 16.0f * 6.2831853f;
        inner.addPoint(pen + Vector2(std::cos(a), std::sin(a)) * 36.0f);
    }
    // The wall: a thick ring made of segments.
    for (int i = 0; i < 16; ++i) {
        // Each piece is a quadrilateral of two neighbouring outer corners and the two inner
        // corners at the same angles. For i = 15 the next corner wraps to 0: outer 15 and 0, inner
        // indices 15 and 0, which closes the ring.
        Poly piece;
        piece.addPoint(ring.getPoint(i));
        piece.addPoint(ring.getPoint((i + 1) % 16));
        piece.addPoint(inner.getPoint(15 - (i + 1) % 16));
        piece.addPoint(inner.getPoint(15 - i));
        terrain->getPathFinder()->addObstacle(piece);
    }
    Fixtures::FakeAnimal* penned = addAnimal(pen);
    // The animal must stand on free ground itself; otherwise a blocked cell, and not the missing
    // way in, could explain why it is passed over.
    ASSERT_TRUE(terrain->getPathFinder()->isFree(pen));
    EXPECT_EQ(dog->findAnimal(), nullptr);
    frames(house, 3);
    EXPECT_FALSE(penned->isTakenByDog());
}
