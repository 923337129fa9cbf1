// Thieves and monkeys on the shipped farm: the manager's spawning and pools
// with a settable clock, the choice of what to steal, scaring, and whole
// visits from the spawn point to the theft and back into the pool.

#include "progression/HumanThief.h"
#include "progression/Monkey.h"
#include "progression/ThiefManager.h"
#include "shell/CurveController.h"
#include "workers/TaskMove.h"
#include "workers/TaskMoveWait.h"
#include "progression/ThiefTasks.h"
#include "world/Overlay.h"
#include "zora/Bag.h"
#include "zora/Peacock.h"
#include "world/FieldQueries.h"

#include "support/FakeAnimal.h"
#include "support/FakeBowl.h"
#include "support/FakeFeeder.h"
#include "support/FakeTray.h"
#include "workers/FieldStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

namespace
{
class Thieves : public Workers::FieldStage
{
protected:
    void SetUp() override
    {
        FieldStage::SetUp();
        overlay = std::make_unique<cGMOverlay>(nullptr, cGMOverlay::CONFIG_FILE);
        // The clock stands still (no night level): a night, once begun,
        // stays thief time for as long as a test needs.
        overlay->setNightLevel(false);
        setNight(true);
    }
    void TearDown() override
    {
        iGMProgressThieves::install(nullptr);
        thieves.reset();
        overlay.reset();
        FieldStage::TearDown();
    }

    void setNight(bool night)
    {
        if (overlay->isNight() != night)
            overlay->toggleNight();
        ASSERT_EQ(overlay->isThiefTime(), night);
    }

    cThiefManager& makeManager(unsigned allowance)
    {
        thieves = std::make_unique<cThiefManager>(terrain.get());
        // What the field tells the thieves reaches the manager, as in the level.
        iGMProgressThieves::install(thieves.get());
        thieves->allowance = allowance;
        return *thieves;
    }

    // One frame of play: the manager's pass at a cursor far away, then
    // every component.
    void play(float dt = 0.05f, const Vector2& cursor = Vector2(-5000.0f, -5000.0f))
    {
        time->tickGame = dt;
        if (thieves != nullptr)
            thieves->update(cursor, dt);
        frame(dt);
    }
    template <class Condition>
    bool playUntil(float seconds, Condition condition, float dt = 0.05f)
    {
        for (float t = 0.0f; t < seconds && !condition(); t += dt)
            play(dt);
        return condition();
    }

    // A thief of the manager on the field, stealing, with only this kind
    // of theft in mind and nothing spared.
    iThief* stealer(int32_t kind)
    {
        iThief* thief = thieves->spawn();
        EXPECT_NE(thief, nullptr);
        for (int32_t k = 0; k < iThief::STEAL_KIND_COUNT; ++k)
            thief->setStealWeight(k, k == kind ? 1.0f : 0.0f);
        for (int32_t item = 0; item < ITEM_TYPE_COUNT; ++item)
            thief->setItemLimit(item, 0);
        for (int32_t type = 0; type < iThief::ANIMAL_TYPE_COUNT; ++type)
            thief->setAnimalLimit(type, 0);
        thief->setBagLimit(0);
        return thief;
    }

    cGMPlant* ripeTangerine(const Vector2& near)
    {
        cGMSoil* bed = makeBed(freeNear(near));
        EXPECT_NE(bed, nullptr);
        EXPECT_TRUE(bed->createPlant(ITEM_TANGERINE_SEED));
        cGMPlant* plant = bed->getPlant();
        plant->setState(cGMPlant::RIPE);
        // The level hands new plants to the object manager's list.
        manager->addPlant(plant);
        return plant;
    }

    std::unique_ptr<cGMOverlay> overlay;
    std::unique_ptr<cThiefManager> thieves;
};
} // namespace

// ---------------------------------------------------------------- manager

TEST_F(Thieves, TheThreeHumanThievesComeFirstThenMonkeysWhichAreReused)
{
    cThiefManager& manager = makeManager(5);
    ASSERT_EQ(manager.getIdleThieves().size(), 3u);
    std::set<int32_t> humanTypes;
    std::vector<iThief*> sent;
    for (int i = 0; i < 5; ++i) {
        iThief* thief = manager.spawn();
        ASSERT_NE(thief, nullptr);
        EXPECT_EQ(thief->isMonkey(), i >= 3) << "spawn " << i;
        EXPECT_EQ(thief->getState(), iThief::STATE_APPEARING);
        EXPECT_TRUE(thief->isVisible());
        if (!thief->isMonkey())
            humanTypes.insert(thief->getThiefType());
        sent.push_back(thief);
    }
    EXPECT_EQ(humanTypes, (std::set<int32_t>{THIEF_FAST, THIEF_MEDIUM, THIEF_FAT}));
    EXPECT_EQ(manager.getActive().size(), 5u);
    EXPECT_TRUE(manager.getIdleThieves().empty());
    EXPECT_TRUE(manager.getIdleMonkeys().empty());

    // A monkey back in its pool comes again before a new one is made.
    sent[4]->setState(iThief::STATE_IDLE);
    EXPECT_FALSE(sent[4]->isVisible());
    EXPECT_EQ(manager.getIdleMonkeys().size(), 1u);
    EXPECT_EQ(manager.spawn(), sent[4]);
    // A human thief goes back to the human pool and is the next one out.
    sent[0]->setState(iThief::STATE_IDLE);
    EXPECT_EQ(manager.getIdleThieves().size(), 1u);
    EXPECT_EQ(manager.spawn(), sent[0]);
}

TEST_F(Thieves, TheSpawnTimerRunsOnlyDuringThiefTimeAndBelowTheAllowance)
{
    cThiefManager& manager = makeManager(0);
    const float delay = manager.getSpawnDelay();
    ASSERT_GT(delay, 2.0f) << "the shipped spawn delay";
    ASSERT_FALSE(manager.getSpawnPoints().empty());

    // A level without thieves never spawns.
    for (int i = 0; i < 100; ++i)
        manager.update(Vector2(0.0f, 0.0f), delay);
    EXPECT_TRUE(manager.getActive().empty());

    manager.allowance = 1;
    manager.update(Vector2(0.0f, 0.0f), delay - 1.0f);
    EXPECT_FLOAT_EQ(manager.getSpawnTimer(), 1.0f);
    // Day: the timer keeps what is left.
    setNight(false);
    manager.update(Vector2(0.0f, 0.0f), 50.0f);
    EXPECT_FLOAT_EQ(manager.getSpawnTimer(), 1.0f);
    // Neither in move mode.
    setNight(true);
    host.mode = iGMObjectHost::MODE_MOVE;
    manager.update(Vector2(0.0f, 0.0f), 50.0f);
    EXPECT_FLOAT_EQ(manager.getSpawnTimer(), 1.0f);
    host.mode = iGMObjectHost::MODE_NORMAL;

    manager.update(Vector2(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(manager.getActive().size(), 1u);
    EXPECT_FLOAT_EQ(manager.getSpawnTimer(), delay);
    // The allowance is reached: the timer stands.
    manager.update(Vector2(0.0f, 0.0f), 3.0f * delay);
    EXPECT_EQ(manager.getActive().size(), 1u);
    EXPECT_FLOAT_EQ(manager.getSpawnTimer(), delay);
}

// The first half of a night is the thieves' time. However many a level lets
// out at once, they come one shipped delay apart: the allowance only holds
// back the next one while that many are out.
TEST_F(Thieves, EveryLevelsThievesComeOneDelayApartWhateverItsAllowance)
{
    const float thiefTime = overlay->getPhaseLength() * overlay->getThiefCoeff();
    ASSERT_GT(thiefTime, 0.0f) << "the shipped night";
    for (unsigned allowance : {1u, 3u, 7u}) {
        SCOPED_TRACE(allowance);
        cThiefManager& manager = makeManager(allowance);
        const float delay = manager.getSpawnDelay();
        ASSERT_GT(delay, 1.0f) << "the shipped spawn delay";
        // The comings only, with every thief staying where it came in, to
        // the thief time's last moment.
        std::vector<float> comings;
        size_t out = 0;
        for (float t = 0.5f; t <= thiefTime; t += 0.5f) {
            manager.update(Vector2(-5000.0f, -5000.0f), 0.5f);
            if (manager.getActive().size() > out)
                comings.push_back(t);
            out = manager.getActive().size();
        }
        ASSERT_FALSE(comings.empty());
        EXPECT_EQ(comings.size(), std::min<size_t>(allowance, size_t(thiefTime / delay)));
        for (size_t i = 0; i < comings.size(); ++i)
            EXPECT_NEAR(comings[i], delay * float(i + 1), 0.5f) << "coming " << i;
        iGMProgressThieves::install(nullptr);
        thieves.reset();
    }
}

TEST_F(Thieves, AfterEverySpawnPointWasUsedTheyComeAgainInANewPass)
{
    cThiefManager& manager = makeManager(8);
    const size_t points = manager.getSpawnPoints().size();
    ASSERT_GE(points, 2u);
    std::multiset<std::pair<float, float>> used;
    for (size_t i = 0; i < 2 * points; ++i) {
        iThief* thief = manager.spawn();
        ASSERT_NE(thief, nullptr);
        used.insert({thief->getSpawnPosition().x, thief->getSpawnPosition().y});
    }
    for (const auto& point : manager.getSpawnPoints().elements())
        EXPECT_EQ(used.count({point.position.x, point.position.y}), 2u);
}

TEST_F(Thieves, WithoutSpawnPointsNothingIsSpawnedAndNothingBreaks)
{
    putIni(cThiefManager::POINTS_FILE, "// no spawn points\n[COMMON]\nnote=1\n");
    cThiefManager& manager = makeManager(3);
    EXPECT_TRUE(manager.getSpawnPoints().empty());
    EXPECT_EQ(manager.spawn(), nullptr);
    for (int i = 0; i < 10; ++i)
        manager.update(Vector2(0.0f, 0.0f), 100.0f);
    EXPECT_TRUE(manager.getActive().empty());
    EXPECT_EQ(manager.getIdleThieves().size(), 3u);
}

TEST_F(Thieves, EveryShippedSpawnCurveEndsOnOpenGround)
{
    cThiefManager& manager = makeManager(0);
    iGMPathFinder* finder = terrain->getPathFinder();
    for (const auto& point : manager.getSpawnPoints().elements()) {
        for (const auto& [curve, folder] :
             {std::pair{point.curveThief, point.folderThief}, std::pair{point.curveMonkey, point.folderMonkey}}) {
            Workers::TestActor actor;
            actor.setPosition(point.position);
            cCurveControllerSimple controller(&actor, false, u"", false);
            controller.loadCurves(curve, folder);
            ASSERT_GT(controller.getEndTime(), 0.0f) << toUTF8(folder);
            controller.apply(controller.getEndTime());
            EXPECT_TRUE(finder->isFree(actor.getPosition())) << toUTF8(folder);
        }
    }
}

// ---------------------------------------------------------------- choosing

TEST_F(Thieves, TheFirstLimitManyPlantsOfACropAreSparedAndTargetsAreNotTakenTwice)
{
    makeManager(1);
    // All weights 0: the draw gives the first kind, stealing a crop.
    iThief* thief = thieves->spawn();
    for (int32_t k = 0; k < iThief::STEAL_KIND_COUNT; ++k)
        thief->setStealWeight(k, 0.0f);
    thief->setItemLimit(ITEM_TANGERINE, 2);
    const Vector2 c = centre();
    ripeTangerine(c + Vector2(-200.0f, 0.0f));
    ripeTangerine(c + Vector2(0.0f, 100.0f));
    EXPECT_EQ(thief->findTarget(), nullptr) << "two plants, both spared";
    EXPECT_EQ(thief->getStealKind(), iThief::STEAL_KIND_NONE);

    ripeTangerine(c + Vector2(200.0f, 0.0f));
    iGMTerrainObject* target = thief->findTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getKind(), OBJECT_KIND_SOIL);
    EXPECT_EQ(thief->getStealKind(), THIEF_ACTION_STEAL_PLANT);
    target->setThiefTarget(true);
    EXPECT_EQ(thief->findTarget(), nullptr) << "the third is taken; the others stay spared";

    // Withering crops are never chosen.
    target->setThiefTarget(false);
    cGMObjectManager::getPlantOf(target)->hide();
    dynamic_cast<cGMPlant*>(cGMObjectManager::getPlantOf(target))->setState(cGMPlant::WITHER);
    thief->setItemLimit(ITEM_TANGERINE, 0);
    for (int i = 0; i < 20; ++i) {
        iGMTerrainObject* other = thief->findTarget();
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, target);
    }
}

TEST_F(Thieves, ABagBelowTheBagLimitIsNeverChosen)
{
    makeManager(1);
    iThief* thief = stealer(THIEF_ACTION_STEAL_BAG);
    auto* bag = add<cGMBag>(OBJECT_TYPE_BAG_TANGERINE, freeNear(centre() + Vector2(120.0f, 60.0f)));
    ASSERT_NE(bag, nullptr);
    const uint32_t full = bag->getPortionsLeft();
    ASSERT_GT(full, 1u);
    thief->setBagLimit(full);
    EXPECT_EQ(thief->findTarget(), bag);
    EXPECT_TRUE(thief->canSteal(bag));
    thief->steal(bag);
    EXPECT_EQ(bag->getPortionsLeft(), full - 1);
    EXPECT_FALSE(thief->canSteal(bag));
    thief->setStealKind(THIEF_ACTION_STEAL_BAG);
    EXPECT_EQ(thief->findTarget(), nullptr);
}

TEST_F(Thieves, TheftsOfEachKindTakeWhatTheySay)
{
    makeManager(1);
    const Vector2 c = centre();
    {
        // Harvesting takes one fruit; the plant lives on.
        iThief* thief = stealer(THIEF_ACTION_HARVEST_PLANT);
        cGMPlant* plant = ripeTangerine(c + Vector2(-150.0f, 0.0f));
        iGMTerrainObject* bed = thief->findTarget();
        ASSERT_EQ(bed, plant->getOwner());
        thief->steal(bed);
        EXPECT_FALSE(plant->hasItem());
        EXPECT_FALSE(thief->canSteal(bed)) << "no fruit left to harvest";
        EXPECT_EQ(plant->getState(), cGMPlant::HIDE_FRUITS);
    }
    {
        // Stealing the crop withers it.
        iThief* thief = stealer(THIEF_ACTION_STEAL_PLANT);
        cGMPlant* plant = ripeTangerine(c + Vector2(150.0f, 0.0f));
        plant->getOwner()->setThiefTarget(false);
        iGMTerrainObject* bed = nullptr;
        for (int i = 0; i < 20 && bed != plant->getOwner(); ++i)
            bed = thief->findTarget();
        ASSERT_EQ(bed, plant->getOwner());
        thief->steal(bed);
        EXPECT_EQ(plant->getState(), cGMPlant::WITHER);
    }
    {
        // An animal leaves the field and is deleted later.
        iThief* thief = stealer(THIEF_ACTION_STEAL_ANIMAL);
        // The object manager owns it until the theft.
        auto* animal = new Fixtures::FakeAnimal();
        animal->setPosition(freeNear(c + Vector2(0.0f, 150.0f)));
        manager->addObject(animal);
        ASSERT_EQ(thief->findTarget(), animal);
        thief->steal(animal);
        EXPECT_FALSE(manager->contains(animal));
        EXPECT_FALSE(animal->isVisible());
        EXPECT_TRUE(cScavenger::isQueued(animal));
    }
}

TEST_F(Thieves, TraysFeedersAndBowlsAreChosenOnlyWhileTheyHoldSomething)
{
    makeManager(1);
    // A factory with an empty and a full tray, a wood feeder and an empty
    // and a full product feeder; an empty and a full bowl.
    auto* factory = new World::TestObject(OBJECT_KIND_FACTORY);
    manager->addObject(factory);
    auto* emptyTray = keep(new Fixtures::FakeTray(nullptr, ITEM_ICE, 0));
    auto* fullTray = keep(new Fixtures::FakeTray(nullptr, ITEM_ICE, 2));
    auto* wood = keep(new Fixtures::FakeFeeder(nullptr, ITEM_WOOD, 10, 5));
    auto* emptyFeeder = keep(new Fixtures::FakeFeeder(nullptr, ITEM_MILK, 10, 0));
    auto* fullFeeder = keep(new Fixtures::FakeFeeder(nullptr, ITEM_MILK, 10, 3));
    for (iGMTerrainObject* part : std::initializer_list<iGMTerrainObject*>{emptyTray, fullTray, wood, emptyFeeder,
                                                                           fullFeeder})
        factory->addLinked(part);
    auto* dry = new Fixtures::FakeBowl(0);
    auto* wet = new Fixtures::FakeBowl(4);
    manager->addObject(dry);
    manager->addObject(wet);

    const struct
    {
        int32_t kind;
        iGMTerrainObject* expected;
    } cases[] = {{THIEF_ACTION_STEAL_TRAY, fullTray},
                 {THIEF_ACTION_STEAL_FEEDER, fullFeeder},
                 {THIEF_ACTION_DRINK_WATER, wet}};
    for (const auto& c : cases) {
        iThief* thief = stealer(c.kind);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(thief->findTarget(), c.expected) << c.kind;
        // Chosen by another thief: skipped.
        c.expected->setThiefTarget(true);
        EXPECT_EQ(thief->findTarget(), nullptr) << c.kind;
        c.expected->setThiefTarget(false);
        thief->steal(c.expected);
    }
    EXPECT_EQ(fullTray->count, 1u);
    EXPECT_EQ(fullFeeder->count, 2u);
    EXPECT_EQ(wood->count, 5u);
    EXPECT_EQ(wet->water, 0);
    // The bowl is dry now: nothing left to drink.
    iThief* drinker = stealer(THIEF_ACTION_DRINK_WATER);
    EXPECT_EQ(drinker->findTarget(), nullptr);
}

// ---------------------------------------------------------------- scaring

TEST_F(Thieves, OnlyAStealingThiefCanBeScaredAndOnlyTheCursorGivesAStar)
{
    makeManager(1);
    iThief* thief = thieves->spawn();
    thief->setPosition(centre());
    const Vector2 at = thief->getPosition();
    for (int32_t state : {iThief::STATE_APPEARING, iThief::STATE_SCARED, iThief::STATE_CARRYING,
                          iThief::STATE_DISAPPEARING}) {
        thief->setState(state);
        thief->scare(true);
        thief->testHover(at);
        EXPECT_EQ(thief->getState(), state) << state;
    }
    EXPECT_EQ(manager->countObjects(OBJECT_TYPE_STAR), 0u);

    // The cursor on a stealing thief: it runs, and a star lies there.
    thief->setState(iThief::STATE_STEALING);
    thief->testHover(at + Vector2(thief->getHitRadius() * 0.5f, 0.0f));
    EXPECT_EQ(thief->getState(), iThief::STATE_SCARED);
    EXPECT_EQ(manager->countObjects(OBJECT_TYPE_STAR), 1u);

    // Out of reach, or in move mode: nothing.
    thief->setState(iThief::STATE_STEALING);
    thief->testHover(at + Vector2(thief->getHitRadius() * 2.0f, 0.0f));
    host.mode = iGMObjectHost::MODE_MOVE;
    thief->testHover(at);
    host.mode = iGMObjectHost::MODE_NORMAL;
    EXPECT_EQ(thief->getState(), iThief::STATE_STEALING);

    // The farmer close by scares it without a star.
    makeFarmer(freeNear(at + Vector2(thief->getHitRadius() * 0.5f, 0.0f)));
    thief->testHover(at + Vector2(thief->getHitRadius() * 2.0f, 0.0f));
    EXPECT_EQ(thief->getState(), iThief::STATE_SCARED);
    EXPECT_EQ(manager->countObjects(OBJECT_TYPE_STAR), 1u);
}

TEST_F(Thieves, WhenTheNightEndsEveryStealingThiefRunsOut)
{
    makeManager(3);
    std::vector<iThief*> out;
    for (int i = 0; i < 3; ++i) {
        out.push_back(thieves->spawn());
        out.back()->setPosition(freeNear(centre() + Vector2(60.0f * i, 0.0f)));
        out.back()->setState(iThief::STATE_STEALING);
    }
    out[2]->setState(iThief::STATE_CARRYING);
    setNight(false);
    play();
    play();
    EXPECT_EQ(out[0]->getState(), iThief::STATE_SCARED);
    EXPECT_EQ(out[1]->getState(), iThief::STATE_SCARED);
    EXPECT_EQ(out[2]->getState(), iThief::STATE_CARRYING) << "carrying loot, it was not stealing";
    EXPECT_TRUE(dynamic_cast<cGMTaskMove*>(out[0]->getTask()) != nullptr) << "running to its spawn point";
}

// ---------------------------------------------------------------- visits

TEST_F(Thieves, AHumanThiefComesStealsACropAndGoesBackIntoItsPool)
{
    makeManager(1);
    cGMPlant* plant = ripeTangerine(centre());
    iGMTerrainObject* bed = plant->getOwner();
    // Sent out by the timer during thief time.
    const float delay = thieves->getSpawnDelay();
    ASSERT_TRUE(playUntil(delay + 1.0f, [&] { return !thieves->getActive().empty(); }));
    iThief* thief = *thieves->getActive().begin();
    ASSERT_FALSE(thief->isMonkey());
    for (int32_t k = 0; k < iThief::STEAL_KIND_COUNT; ++k)
        thief->setStealWeight(k, k == THIEF_ACTION_STEAL_PLANT ? 1.0f : 0.0f);
    thief->setItemLimit(ITEM_TANGERINE, 0);
    const Vector2 spawn = thief->getSpawnPosition();

    // It walks in along its curve before it sets out to steal.
    play();
    EXPECT_EQ(thief->getState(), iThief::STATE_STEALING);
    EXPECT_EQ(thief->getTask(), nullptr);
    ASSERT_TRUE(playUntil(10.0f, [&] { return thief->getTask() != nullptr; }));
    EXPECT_GT((thief->getPosition() - spawn).length(), 100.0f);

    ASSERT_TRUE(playUntil(200.0f, [&] { return bed->isThiefTarget(); }));
    ASSERT_TRUE(playUntil(300.0f, [&] { return thief->getState() == iThief::STATE_CARRYING; }));
    EXPECT_EQ(plant->getState(), cGMPlant::WITHER);
    EXPECT_FALSE(bed->isThiefTarget());
    ASSERT_TRUE(playUntil(100.0f, [&] { return thief->getState() == iThief::STATE_IDLE; }));
    EXPECT_FALSE(thief->isVisible());
    EXPECT_TRUE(thieves->getActive().empty());
    EXPECT_EQ(thieves->getIdleThieves().size(), 3u);
    EXPECT_LT((thief->getPosition() - spawn).length(), 1.0f) << "back at its spawn point";
}

TEST_F(Thieves, AMonkeyLeapsInThroughItsSpawnTaskAndLeavesBackwards)
{
    makeManager(4);
    for (int i = 0; i < 3; ++i)
        thieves->spawn();
    iThief* monkey = thieves->spawn();
    ASSERT_TRUE(monkey->isMonkey());
    play();
    auto* entry = dynamic_cast<cGMTaskSpawn*>(monkey->getTask());
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isBackwards());
    EXPECT_EQ(monkey->getTask()->getPhase(), 2);
    // The facings the monkey showed while a spawn task moved it, until the
    // condition holds; and how many of them point against a way.
    const auto facings = [&](auto done) {
        std::vector<Vector2> seen;
        for (float t = 0.0f; t < 10.0f && !done(); t += 0.05f) {
            play();
            const Vector2 d = monkey->getDirection();
            if (dynamic_cast<cGMTaskSpawn*>(monkey->getTask()) != nullptr && (d.x != 0.0f || d.y != 0.0f))
                seen.push_back(d);
        }
        EXPECT_FALSE(seen.empty()) << "the spawn task turns the monkey";
        return seen;
    };
    const auto against = [](const std::vector<Vector2>& seen, const Vector2& way) {
        return std::count_if(seen.begin(), seen.end(), [&](const Vector2& d) { return d.x * way.x + d.y * way.y < 0.0f; });
    };
    const Vector2 spawn = monkey->getSpawnPosition();
    const std::vector<Vector2> comingIn = facings([&] { return monkey->getState() == iThief::STATE_STEALING; });
    ASSERT_EQ(monkey->getState(), iThief::STATE_STEALING);
    const Vector2 inside = monkey->getPosition();
    EXPECT_GT((inside - spawn).length(), 100.0f);
    EXPECT_EQ(against(comingIn, inside - spawn), 0) << "it faces the field while it comes in";

    // Scared: it runs to the point nearest its spawn point, then leaves
    // along the curve played from its end back to the spawn point.
    monkey->scare(false);
    ASSERT_TRUE(playUntil(30.0f, [&] { return monkey->getState() == iThief::STATE_DISAPPEARING; }));
    play();
    auto* exit = dynamic_cast<cGMTaskSpawn*>(monkey->getTask());
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->isBackwards());
    const Vector2 outStart = monkey->getPosition();
    EXPECT_LT((outStart - inside).length(), 40.0f) << "the way out starts where the way in ended";
    const std::vector<Vector2> goingOut = facings([&] { return monkey->getState() == iThief::STATE_IDLE; });
    ASSERT_EQ(monkey->getState(), iThief::STATE_IDLE);
    EXPECT_EQ(against(goingOut, spawn - outStart), 0) << "it faces its spawn point while it leaves";
    EXPECT_LT((monkey->getPosition() - monkey->getSpawnPosition()).length(), 1.0f);
    EXPECT_EQ(thieves->getIdleMonkeys().size(), 1u);
}

TEST_F(Thieves, AThiefScaredWhileWalkingInLeavesItsCurveAndRunsOut)
{
    makeManager(1);
    auto* thief = dynamic_cast<cGMThief*>(thieves->spawn());
    ASSERT_NE(thief, nullptr);
    play();
    ASSERT_EQ(thief->getState(), iThief::STATE_STEALING);
    ASSERT_TRUE(thief->getCurveController()->isRunning());
    thief->scare(true);
    play();
    EXPECT_TRUE(thief->getCurveController()->hasFinished()) << "the curve no longer pulls it";
    ASSERT_NE(dynamic_cast<cGMTaskMove*>(thief->getTask()), nullptr);
    ASSERT_TRUE(playUntil(30.0f, [&] { return thief->getState() == iThief::STATE_IDLE; }));
    EXPECT_EQ(thieves->getIdleThieves().size(), 3u);
}

// ---------------------------------------------------------------- the steal task

TEST_F(Thieves, TheStealTaskHopsTowardsItsTargetThenStealsIt)
{
    makeManager(1);
    iThief* thief = stealer(THIEF_ACTION_HARVEST_PLANT);
    cGMPlant* plant = ripeTangerine(centre() + Vector2(300.0f, 0.0f));
    thief->setPosition(freeNear(centre() - Vector2(300.0f, 0.0f)));
    thief->setState(iThief::STATE_STEALING);
    thief->finishTask();
    auto* task = new cGMTaskSteal(thief, 3);
    std::vector<uint32_t> hops;
    float before = (thief->getPosition() - plant->getOwner()->getControlPos()).length();
    // Driven by hand on the thief (the manager's pass is not needed).
    for (int frames = 0; frames < 20000 && !task->isFinished(); ++frames) {
        time->tickGame = 0.05f;
        task->update(0.05f);
        if (hops.empty() || hops.back() != task->getHopsLeft())
            hops.push_back(task->getHopsLeft());
    }
    ASSERT_TRUE(task->isFinished());
    EXPECT_EQ(task->getResult(), iGMTask::RESULT_DONE);
    EXPECT_EQ(hops, (std::vector<uint32_t>{3, 2, 1, 0}));
    EXPECT_FALSE(plant->hasItem());
    EXPECT_LT((thief->getPosition() - plant->getOwner()->getControlPos()).length(), before);
    EXPECT_FALSE(plant->getOwner()->isThiefTarget());
    delete task;
}

TEST_F(Thieves, AStealTaskLetsGoOfATargetThatGoesAwayOrRunsEmpty)
{
    makeManager(1);
    iThief* thief = stealer(THIEF_ACTION_HARVEST_PLANT);
    thief->setPosition(freeNear(centre() - Vector2(300.0f, 0.0f)));
    thief->setState(iThief::STATE_STEALING);
    thief->finishTask();
    struct Case
    {
        const char* what;
        bool removeBed; // else the fruit is harvested away
    } cases[] = {{"the bed leaves the field", true}, {"the fruit is picked", false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        cGMPlant* plant = ripeTangerine(centre() + Vector2(x, 200.0f));
        x += 200.0f;
        iGMTerrainObject* bed = plant->getOwner();
        // The thief's own steal task, run by its frames.
        ASSERT_TRUE(playUntil(30.0f, [&] {
            auto* task = dynamic_cast<cGMTaskSteal*>(thief->getTask());
            return task != nullptr && task->getTarget() == bed;
        })) << c.what;
        EXPECT_TRUE(bed->isThiefTarget());
        if (c.removeBed) {
            // The broadcast reaches the thieves: the task lets go at once.
            manager->removeObject(bed, false);
            // The plant goes with its bed (this stage's farm host leaves the
            // manager's plant list to the test, which filled it).
            manager->removePlant(plant);
            EXPECT_FALSE(bed->isThiefTarget()) << c.what;
            EXPECT_TRUE(thief->getTask()->isFinished()) << c.what;
        } else {
            plant->takeItem();
            // Kept empty: a tree regrows its fruit within seconds, and a
            // long hop would find it ripe again and take it after all.
            plant->setState(cGMPlant::NEED_WATER);
            // Seen at the end of the current hop.
            EXPECT_TRUE(playUntil(60.0f, [&] { return !bed->isThiefTarget(); })) << c.what;
        }
        play();
        auto* next = dynamic_cast<cGMTaskSteal*>(thief->getTask());
        ASSERT_NE(next, nullptr) << c.what << ": state " << thief->getState() << ", task type "
                                 << (thief->getTask() != nullptr ? thief->getTask()->getType() : -1);
        EXPECT_NE(next->getTarget(), bed) << c.what;
        EXPECT_EQ(thief->getState(), iThief::STATE_STEALING) << c.what << ": nothing was stolen";
    }
}

TEST_F(Thieves, APeacockTheFarmerTookFromAThiefStaysOnHisHands)
{
    makeManager(1);
    iThief* thief = stealer(THIEF_ACTION_STEAL_ANIMAL);
    thief->setPosition(freeNear(centre() - Vector2(300.0f, 0.0f)));
    auto* peacock = add<cGMPeacock>(OBJECT_TYPE_ANIMAL_PEACOCK, freeNear(centre() + Vector2(200.0f, 0.0f)));
    ASSERT_NE(peacock, nullptr);
    thief->setState(iThief::STATE_STEALING);
    thief->finishTask();
    // The thief's last hop holds the peacock where it stands.
    ASSERT_TRUE(playUntil(120.0f, [&] { return peacock->getState() == iGMAnimal::STATE_HELD; }));
    // The farmer stands at it and picks it up while the thief is on its
    // way (the thief's frames wait: his coming would scare it off first).
    cGMCharacter* farmer = makeFarmer(freeNear(peacock->getPosition()));
    ASSERT_NE(farmer, nullptr);
    order(farmer, peacock, peacock->getPosition());
    for (float t = 0.0f; t < 30.0f && handsOf(*farmer).countItems(ITEM_PEACOCK) == 0; t += 0.05f) {
        time->tickGame = 0.05f;
        farmer->process();
        peacock->process();
    }
    ASSERT_EQ(handsOf(*farmer).countItems(ITEM_PEACOCK), 1u);
    peacock->process();
    ASSERT_EQ(peacock->getCarrier(), farmer);
    ASSERT_TRUE(peacock->isThiefTarget());
    // The player chases the thief off with the cursor: it lets go.
    play(0.05f, thief->getPosition());
    play();
    EXPECT_FALSE(peacock->isThiefTarget());
    EXPECT_EQ(peacock->getCarrier(), farmer);
    EXPECT_FALSE(peacock->isVisible()) << "set down while the hands still hold it";
    EXPECT_EQ(handsOf(*farmer).countItems(ITEM_PEACOCK), 1u);
}

TEST_F(Thieves, AThiefWithNothingToStealWandersAndKeepsLooking)
{
    makeManager(1);
    iThief* thief = stealer(THIEF_ACTION_STEAL_TRAY);
    thief->setPosition(centre());
    cGMTaskSteal task(thief, 2);
    for (int i = 0; i < 5; ++i) {
        task.update(0.05f);
        ASSERT_FALSE(task.isFinished());
    }
    EXPECT_EQ(task.getStep(), 0);
    EXPECT_EQ(task.getTarget(), nullptr);
    auto* walk = dynamic_cast<const cGMTaskMove*>(task.getSubtask());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getPhase(), 2);
    // No tray anywhere: it keeps wandering (one walk at a time), never stuck.
    for (int i = 0; i < 4000; ++i) {
        time->tickGame = 0.05f;
        task.update(0.05f);
    }
    EXPECT_EQ(task.getStep(), 0);
    EXPECT_FALSE(task.isFinished());
    // Something turns up: it is chosen at the next look.
    ripeTangerine(centre() + Vector2(200.0f, 100.0f));
    thief->setStealWeight(THIEF_ACTION_HARVEST_PLANT, 1.0f);
    thief->setStealWeight(THIEF_ACTION_STEAL_TRAY, 0.0f);
    thief->setStealKind(iThief::STEAL_KIND_NONE);
    for (int i = 0; i < 4000 && task.getStep() == 0; ++i) {
        time->tickGame = 0.05f;
        task.update(0.05f);
    }
    EXPECT_EQ(task.getStep(), 1);
}
