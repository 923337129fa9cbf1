// Day 4's lessons played by the automatic player on the shipped data, as a
// new player plays them from a stored start of the day, on farms that
// differ from the one the days before would leave: the planting lesson asks
// for four new tangerine beds whatever the farm holds, and gives the seeds
// they need.

#include "game/CampaignPlayer.h"
#include "hud/ZoomButton.h"
#include "shell/ScreenBox.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/ItemsTablet.h"
#include "world/FieldQueries.h"
#include "zora/Animal.h"
#include "zora/Factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
class DayFourLessonsTest : public Fixtures::CampaignPlayer
{
protected:
    // Seeds the tangerine bag keeps of what the stored start gave it, taken
    // out just before the planting lesson (spent on other beds, or with the
    // last one the bag gone); -1 keeps them all.
    int m_keep = -1;
    bool m_spent = false;

    void SetUp() override
    {
        CampaignPlayer::SetUp();
        // A new player, who does not skip the lessons.
        startWithPlayer(false);
        watchFrames = [this] { spendSeeds(); };
    }
    void spendSeeds()
    {
        if (m_keep < 0 || m_spent || lesson() == nullptr || step() != STEP_L4_MAKE_SOILS)
            return;
        m_spent = true;
        auto* bag = dynamic_cast<iGMItemSource*>(objectOfType(OBJECT_TYPE_BAG_TANGERINE));
        ASSERT_NE(bag, nullptr);
        while (bag->hasItem() && dynamic_cast<iGMSeedBag*>(bag)->getPortions() > m_keep)
            bag->takeItem();
    }
    // The day left for the menu and continued from it: it begins again
    // from its start, with its first lesson.
    void continueTheDay()
    {
        game()->confirmMenu();
        answer(true);
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
        openLevel(4, 0, 2);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
        EXPECT_TRUE(frameUntil(10, [this] { return step() == STEP_L4_WELCOME; })) << describe();
    }
    // Day 4 from its stored start, played up to the step: its jam kitchen,
    // or null (with the failure said) when the day does not get there.
    cGMFactory* playToTheKitchenAt(eTutorialStep wanted)
    {
        enterLevel(4, 0, 3, true);
        if (!inState(cGMGameLoop::STATE_PLAY, 3000) || !playUntil(200000, [&] { return step() == wanted; })) {
            ADD_FAILURE() << "the day did not reach the step\n" << describe();
            return nullptr;
        }
        return dynamic_cast<cGMFactory*>(target(TARGET_POPCORN_MACHINE));
    }
    // The arrow on the object once it has come to rest, or null.
    static cGMTutorialArrow* restingArrowOn(const iGMTerrainObject* object)
    {
        for (cGMTutorialArrow* live : cGMTutorialArrow::getLive())
            if (!live->isDismissed() && live->getParent() == static_cast<const cComponent*>(object) && live->isIdle())
                return live;
        return nullptr;
    }
    int tangerineBeds() const
    {
        int n = 0;
        for (cGMSoil* bed : beds())
            if (bed->getPlant() != nullptr && bed->getPlant()->getItemType() == ITEM_TANGERINE)
                ++n;
        return n;
    }
};

// The stored start holds the farm as the game begins: no tangerine tree
// yet, where the days before leave two, and the beds of the first days
// empty. The lesson points at the four beds just dug, as its hint says;
// once they are planted it goes on, to the jam.
TEST_F(DayFourLessonsTest, ThePlantingLessonEndsOnceItsBedsArePlantedWhateverTheFarmGrewBefore)
{
    enterLevel(4, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    ASSERT_EQ(tangerineBeds(), 0) << "the stored start is not the farm this road is about";

    ASSERT_TRUE(playUntil(200000, [this] { return step() == STEP_L4_MAKE_SOILS; })) << describe();
    const std::vector<cGMSoil*> oldBeds = beds();
    ASSERT_FALSE(std::none_of(oldBeds.begin(), oldBeds.end(), [](cGMSoil* bed) { return bed->getPlant() == nullptr; }))
        << "no old bed is empty: the road shows nothing";
    ASSERT_TRUE(playUntil(200000, [this] { return step() == STEP_L4_PLANT_CORN; })) << describe();
    std::vector<iGMTerrainObject*> lessonBeds;
    for (eTutorialTarget bed : {TARGET_BED_A, TARGET_BED_B, TARGET_BED_C, TARGET_BED_D}) {
        iGMTerrainObject* object = target(bed);
        lessonBeds.push_back(object);
        EXPECT_EQ(std::count(oldBeds.begin(), oldBeds.end(), object), 0) << "an arrow points at an old bed";
        EXPECT_TRUE(frameUntil(60, [&] { return arrowOn(object); })) << "a new bed has no arrow";
    }
    ASSERT_TRUE(playUntil(200000, [this] { return step() > STEP_L4_PLANT_CORN; }))
        << "the lesson waits with its beds planted\n"
        << describe();
    for (iGMTerrainObject* bed : lessonBeds) {
        ASSERT_NE(bed, nullptr);
        EXPECT_NE(dynamic_cast<cGMSoil*>(bed)->getPlant(), nullptr);
    }
    EXPECT_EQ(tangerineBeds(), 4);

    const sLevelRun run = playLevel(int64_t(goal().time * 62.5f) * 3);
    EXPECT_TRUE(run.won) << describe();
}

// A player without the seeds is sent to the bag as well as to the beds,
// which without them only tell him that he needs seeds: its arrow stands
// while his hands hold none, goes once he takes them, and comes back when
// they are gone again; the beds keep theirs all along.
TEST_F(DayFourLessonsTest, ThePlantingLessonPointsAtTheSeedBagWhileTheFarmerHoldsNoSeeds)
{
    enterLevel(4, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    ASSERT_TRUE(playUntil(200000, [this] { return step() == STEP_L4_PLANT_CORN; })) << describe();
    ASSERT_TRUE(farmerDone()) << describe();
    hands().clear();
    iGMTerrainObject* bag = target(TARGET_FRUIT_BAG);
    iGMTerrainObject* bed = target(TARGET_BED_A);
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(bed, nullptr);
    EXPECT_TRUE(frameUntil(60, [&] { return arrowOn(bag); })) << "no arrow shows the bag to empty hands";
    EXPECT_TRUE(arrowOn(bed));

    ASSERT_TRUE(clickObject(bag));
    ASSERT_TRUE(frameUntil(3000, [&] { return carried(ITEM_TANGERINE_SEED) > 0; })) << describe();
    EXPECT_TRUE(frameUntil(60, [&] { return !arrowOn(bag); })) << "the bag's arrow stays with the seeds in hand";
    EXPECT_TRUE(arrowOn(bed));

    hands().clear();
    EXPECT_TRUE(frameUntil(60, [&] { return arrowOn(bag); })) << "the bag's arrow does not come back";
    EXPECT_EQ(step(), STEP_L4_PLANT_CORN);
}

// The bag spent down before the lesson: to one seed, or to none, when it
// has left the field. The lesson fills it, or puts out a new one, for the
// beds it points at.
TEST_F(DayFourLessonsTest, ThePlantingLessonGivesTheSeedsItsBedsNeed)
{
    for (const int keep : {1, 0}) {
        SCOPED_TRACE("seeds kept " + std::to_string(keep));
        m_keep = keep;
        m_spent = false;
        if (game() != nullptr && game()->getState() != cGMGameLoop::STATE_LEAVING) {
            game()->confirmMenu();
            answer(true);
            ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
        }
        enterLevel(4, 0, 3, true);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
        ASSERT_TRUE(playUntil(200000, [this] { return step() == STEP_L4_PLANT_CORN; })) << describe();
        ASSERT_TRUE(m_spent);
        auto* bag = dynamic_cast<iGMSeedBag*>(target(TARGET_FRUIT_BAG));
        ASSERT_NE(bag, nullptr) << "the lesson points at no bag";
        EXPECT_GE(bag->getPortions(), 4);
        EXPECT_TRUE(onField(target(TARGET_FRUIT_BAG)));
        EXPECT_TRUE(playUntil(200000, [this] { return step() >= STEP_L4_MAKE_POPCORN; }))
            << "the planting lesson cannot be done\n"
            << describe();
    }
}
} // namespace

namespace
{
// A stored day-4 start whose skill bar is ready for the speed-up, its hint
// not seen yet (the points came while a lesson of day 3 held the hints
// back): the day is left half-way through its lessons and continued from
// the menu. The hint the opening day asks for gives way to the day's
// lessons, which start again from the day's start; without them the day
// would stand idle, its clock held.
TEST_F(DayFourLessonsTest, ADayLeftMidLessonIsContinuedWithItsLessons)
{
    enterLevel(4, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    cSkillManager* skills = cSkillManager::getInstance();
    skills->points = skills->need[0] + 5.0f;
    lesson()->shownHints.erase(EVENT_C_ACTIVATE_SPEEDUP);
    game()->storeLevelStart();
    ASSERT_TRUE(playUntil(200000, [this] { return step() == STEP_L4_TAKE_BAG_SOIL; })) << describe();

    ASSERT_NO_FATAL_FAILURE(continueTheDay());
    EXPECT_EQ(objectOfType(OBJECT_TYPE_FACTORY_TANGERINE_JAM), nullptr) << "the day did not start from its start";
    EXPECT_TRUE(playUntil(200000, [this] { return step() >= STEP_L4_MAKE_POPCORN; })) << describe();
}
} // namespace

namespace
{
// The lessons of day 4 keep the view where they set it. The free part that
// ends them leaves it to the player, who needs room beyond the first
// screen for what the day asks him to buy (a hen house with its nest): the
// arrow keys scroll it, and the zoom button and the wheel zoom it. Left and
// begun again, the day's lessons hold the view again, at its first zoom
// step.
TEST_F(DayFourLessonsTest, TheFreePartOfTheDayLetsThePlayerScrollAndZoom)
{
    enterLevel(4, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    auto view = [this] { return game()->getTerrain()->getViewOffset(); };
    auto zoomButton = [this] { return game()->getStatusPanel()->getZoomButton(); };
    // The right arrow held for half a second, the cursor in the middle of
    // the screen, clear of the edges that scroll too.
    auto scrollRight = [this] {
        const Rect screen = game()->getTerrain()->getViewportRect();
        const Vector2 middle = (screen.leftTop + screen.rightBottom) * 0.5f;
        mouse(SDL_MOUSEMOTION, int(middle.x), int(middle.y));
        key(SDL_SCANCODE_RIGHT, true);
        for (int i = 0; i < 30; ++i)
            frame();
        key(SDL_SCANCODE_RIGHT, false);
        frame();
    };
    // The wheel turned by notches, away from the player when positive.
    auto wheel = [this](int notches) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Platform::processEvent(event);
        frame();
    };

    ASSERT_TRUE(playUntil(200000, [this] { return step() == STEP_L4_MAKE_SOILS; })) << describe();
    Vector2 before = view();
    scrollRight();
    EXPECT_EQ(view(), before) << "a lesson step lets the view scroll";
    EXPECT_FALSE(zoomButton()->isEnabled());
    click(zoomButton());
    wheel(-1);
    EXPECT_EQ(game()->getTerrain()->getZoomIndex(), 0u);

    ASSERT_TRUE(playUntil(200000, [this] { return step() == STEP_L4_HARVEST_ALL; })) << describe();
    EXPECT_TRUE(frameUntil(10, [&] { return zoomButton()->isEnabled(); })) << "the free part keeps the zoom locked";
    before = view();
    scrollRight();
    EXPECT_LT(view().x, before.x) << "the free part keeps the view from scrolling";
    click(zoomButton());
    EXPECT_EQ(game()->getTerrain()->getZoomIndex(), 1u);
    wheel(-1);
    EXPECT_EQ(game()->getTerrain()->getZoomIndex(), 2u);
    wheel(1);
    EXPECT_EQ(game()->getTerrain()->getZoomIndex(), 1u);

    ASSERT_NO_FATAL_FAILURE(continueTheDay());
    EXPECT_EQ(game()->getTerrain()->getZoomIndex(), 0u);
    EXPECT_FALSE(zoomButton()->isEnabled());
}
// Wood in hand for the jam kitchen, which says on its sign that it needs
// wood: the lesson's arrow points at the kitchen clear of that sign (it
// stood on the plate, over the word "Needs").
TEST_F(DayFourLessonsTest, TheWoodArrowStandsClearOfTheKitchensSign)
{
    cGMFactory* kitchen = playToTheKitchenAt(STEP_L4_PUT_WOOD);
    ASSERT_NE(kitchen, nullptr);
    ASSERT_TRUE(frameUntil(200, [&] { return kitchen->getWaitShown() == cGMFactory::WAIT_INPUT; })) << describe();
    cGMTutorialArrow* arrow = nullptr;
    ASSERT_TRUE(frameUntil(120, [&] { return (arrow = restingArrowOn(kitchen)) != nullptr; }));
    const std::array<float, 4> box = arrow->getScreenBox();
    const std::array<float, 4> plate = Shell::screenBox(kitchen->getWaitPlate());
    ASSERT_GT(plate[2], plate[0]);
    EXPECT_FALSE(Shell::overlaps(box, plate)) << "the arrow stands on the kitchen's sign";
    // Its tip, a little short of its end, is on the kitchen.
    const float turn = arrow->getAngleRadians();
    const Vector2 tip = arrow->getAbsolutePosition() + Vector2(-std::sin(turn) * 30.0f, std::cos(turn) * 30.0f);
    mouse(SDL_MOUSEMOTION, int(tip.x), int(tip.y));
    frame();
    frame();
    iGMTerrainObject* under = game()->getObjectManager()->getHovered();
    EXPECT_TRUE(under == kitchen || (under != nullptr && under->getOwner() == kitchen))
        << "the arrow points at type " << (under != nullptr ? under->getClid() : -1);
}

// The kitchen stands right under the well, the lesson's hint over its
// roof: the farmer's board brought over the kitchen's sign, from wherever
// he walks past, must not send the sign off its roof to stand by the well,
// where a player reads it as the well's. It stays by its kitchen.
TEST_F(DayFourLessonsTest, TheKitchensSignStaysByTheKitchenWhereverTheFarmersBoardComesOverIt)
{
    cGMFactory* kitchen = playToTheKitchenAt(STEP_L4_PUT_WOOD);
    ASSERT_NE(kitchen, nullptr);
    ASSERT_TRUE(frameUntil(200, [&] { return kitchen->getWaitShown() == cGMFactory::WAIT_INPUT; })) << describe();
    auto* farmer = dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter());
    ASSERT_NE(farmer, nullptr);
    if (!farmer->getTablet()->isVisible())
        farmer->getHands().addItem(ITEM_TANGERINE);
    frame();
    ASSERT_TRUE(farmer->getTablet()->isVisible());
    auto* building = dynamic_cast<UI::cPicture*>(kitchen->getMainPicture());
    ASSERT_NE(building, nullptr);
    const std::array<float, 4> home = Shell::screenBox(kitchen->getWaitPlate());
    const std::array<float, 4> roof = Shell::screenBox(building);
    // How far a box reaches out past the kitchen's picture.
    auto outside = [&](const std::array<float, 4>& box) {
        return std::max(0.0f, roof[0] - box[0]) + std::max(0.0f, box[2] - roof[2]) + std::max(0.0f, roof[1] - box[1]) +
               std::max(0.0f, box[3] - roof[3]);
    };
    // The board's centre led over the sign and around it, as the farmer
    // walks past the kitchen from any side.
    int covered = 0;
    for (float fx : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f}) {
        for (float fy : {-0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
            const Vector2 want(home[0] + fx * (home[2] - home[0]), home[1] + fy * (home[3] - home[1]));
            // The board may itself step off the interface: the farmer is
            // moved again until it stands where it is led.
            for (int i = 0; i < 3; ++i) {
                const std::array<float, 4> board = Shell::screenBox(farmer->getTablet()->getPicture());
                const Vector2 scale = farmer->getAbsoluteScale();
                const Vector2 off(want.x - (board[0] + board[2]) * 0.5f, want.y - (board[1] + board[3]) * 0.5f);
                farmer->setPosition(farmer->getPosition() + Vector2(off.x / scale.x, off.y / scale.y));
                frame();
            }
            if (!Shell::overlaps(Shell::screenBox(farmer->getTablet()->getPicture()), home))
                continue;
            ++covered;
            const std::array<float, 4> plate = Shell::screenBox(kitchen->getWaitPlate());
            EXPECT_LE(outside(plate), outside(home) + 0.5f)
                << "with the board's centre at " << want.x << "," << want.y << " the sign left its kitchen for "
                << plate[0] << "," << plate[1] << " from " << home[0] << "," << home[1];
        }
    }
    EXPECT_GT(covered, 0) << "the board never came over the sign: the road shows nothing";
}

// The goat stands with its milk ready where the arrow at the soil bag
// points from: the arrow steps off the goat's star, which a player would
// take for what it points at, and which it hid.
TEST_F(DayFourLessonsTest, TheSoilBagsArrowStepsOffTheGoatsReadyStar)
{
    enterLevel(4, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    ASSERT_TRUE(playUntil(200000, [this] { return step() == STEP_L4_TAKE_BAG_SOIL; })) << describe();
    iGMTerrainObject* bag = target(TARGET_SOIL_BAG);
    iGMTerrainObject* goat = objectOfType(OBJECT_TYPE_ANIMAL_GOAT);
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(goat, nullptr);
    auto* animal = dynamic_cast<iGMAnimal*>(goat);
    ASSERT_NE(animal, nullptr);
    animal->fillPortions();
    ASSERT_TRUE(frameUntil(600, [&] { return animal->isReady() && animal->getNeedBubble() != nullptr; }))
        << "the goat shows no ready star\n"
        << describe();
    cGMTutorialArrow* arrow = nullptr;
    ASSERT_TRUE(frameUntil(120, [&] { return (arrow = restingArrowOn(bag)) != nullptr; }));
    // The goat led so that its star stands on the arrow's middle.
    auto middle = [](const std::array<float, 4>& box) {
        return Vector2((box[0] + box[2]) * 0.5f, (box[1] + box[3]) * 0.5f);
    };
    cGMTerrain* terrain = game()->getTerrain();
    const Vector2 from = middle(Shell::screenBox(animal->getNeedBubble()));
    const Vector2 to = middle(arrow->getScreenBox());
    goat->setPosition(goat->getPosition() + terrain->screenToTerrain(to) - terrain->screenToTerrain(from));
    // Two frames: the goat strolls on, slowly.
    frame();
    frame();
    ASSERT_NE(animal->getNeedBubble(), nullptr);
    const Vector2 star = middle(Shell::screenBox(animal->getNeedBubble()));
    ASSERT_LT(std::abs(star.x - to.x) + std::abs(star.y - to.y), 8.0f) << "the goat is not where it was led";
    EXPECT_FALSE(Shell::overlaps(arrow->getScreenBox(), Shell::screenBox(animal->getNeedBubble())))
        << "the arrow stands on the goat's star";
    EXPECT_TRUE(arrowOn(bag));
}
} // namespace

// The fourth tangerine the farmer puts into the kitchen ends the lesson's
// step, and the next one clears the orders left: the order he has just
// carried out is not among them, and he does not say that the lesson
// locked it.
TEST_F(DayFourLessonsTest, TheOrderThatEndsTheKitchenStepIsNotRefusedByTheLesson)
{
    cGMFactory* kitchen = playToTheKitchenAt(STEP_L4_MAKE_POPCORN);
    ASSERT_NE(kitchen, nullptr);
    ASSERT_TRUE(farmerDone()) << describe();
    hands().clear();
    for (int n = 0; n < 4; ++n)
        hands().addItem(ITEM_TANGERINE);
    ASSERT_EQ(carried(ITEM_TANGERINE), 4);
    const uint32_t refusals = farmer()->countRefusals();
    ASSERT_TRUE(clickObject(kitchen)) << "no point of the kitchen's building shows it";
    ASSERT_TRUE(frameUntil(3000, [this] { return step() == STEP_L4_TAKE_WOOD; })) << describe();
    frameUntil(60, [this] { return farmerIdle(); });
    EXPECT_EQ(farmer()->countRefusals(), refusals)
        << "the farmer refused: " << int(farmer()->getRefusalReason()) << "\n"
        << describe();
}

// The jam waits on the kitchen's tray and the farmer's hands are empty: a
// click on the kitchen's building, where a hand aiming at the jar lands as
// often as not, takes the jam off the tray, as a click on the tray does,
// rather than the farmer saying his hands are empty.
TEST_F(DayFourLessonsTest, AClickOnTheKitchenWithEmptyHandsTakesTheJamOffItsTray)
{
    cGMFactory* kitchen = playToTheKitchenAt(STEP_L4_POPCORN_TO_STOREHOUSE);
    ASSERT_NE(kitchen, nullptr);
    iGMTray* tray = kitchen->getTray();
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(frameUntil(600, [&] { return tray->getCount() > 0 && farmerReady(); })) << describe();
    ASSERT_TRUE(hands().getItems().empty());
    const int32_t jam = tray->getItemType();
    const uint32_t jars = tray->getCount();
    const uint32_t refusals = farmer()->countRefusals();
    ASSERT_TRUE(clickObject(kitchen)) << "no point of the kitchen's building shows it";
    EXPECT_TRUE(frameUntil(600, [&] { return carried(jam) > 0; })) << "the jam stayed on the tray";
    EXPECT_EQ(tray->getCount(), jars - 1);
    EXPECT_EQ(farmer()->countRefusals(), refusals) << "the farmer refused the click";
}
