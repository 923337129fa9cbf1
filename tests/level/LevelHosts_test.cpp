// What the farm objects, the workers, the tutorial, the interface and the
// ambient creatures ask of the level, answered by the real level on the
// shipped data: sounds placed on the farm, the lessons' scroll lock and
// harvest speed, the tutorial forgetting objects that leave, the hint's Buy
// button, the price of a sale, the speed trails, the birds' walkers, a
// thief's empty bowl, the lessons' night clock and the farmer's hands, the
// progression's answers and events, and the hamster's share of a delivery.

#include "audio/SoundInstance.h"
#include "core/Convert.h"
#include "hud/FlyScore.h"
#include "hud/FxCombo.h"
#include "hud/FxHamster.h"
#include "hud/FxMoution.h"
#include "hud/FxProduct.h"
#include "hud/FxSkill.h"
#include "hud/FxTaskPart.h"
#include "hud/FxTray.h"
#include "hud/HudEffects.h"
#include "hud/LevelPanels.h"
#include "hud/NotifyPanel.h"
#include "hud/PlantLeaf.h"
#include "hud/RatingProgress.h"
#include "hud/EscPanel.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/TaskRequestPanel.h"
#include "progression/AmbientHost.h"
#include "progression/SkillManager.h"
#include "progression/Thief.h"
#include "progression/ThiefManager.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialHost.h"
#include "progression/TutorialPointers.h"
#include "progression/TutorialSteps.h"
#include "shell/CurveController.h"
#include "shell/WindowManager.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/Helper.h"
#include "world/Task.h"
#include "workers/WaypointManager.h"
#include "workers/WorkerHost.h"
#include "level/LevelHosts.h"
#include "level/LevelStage.h"
#include "level/LevelWorld.h"
#include "world/LessonHost.h"
#include "world/ObjectFactory.h"
#include "world/ObjectHost.h"
#include "zora/GoalStripPlace.h"
#include "world/ShopPort.h"
#include "world/ProgressHost.h"
#include "world/Overlay.h"
#include "world/SoilNet.h"
#include "world/UpgradeManager.h"
#include "zora/DrinkingBowl.h"
#include "zora/FarmHost.h"
#include "zora/Plant.h"
#include "zora/Soil.h"
#include "zora/Storehouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace
{
class LevelHostsTest : public Fixtures::LevelStage
{
protected:
    cGMCharacter* farmer() const { return dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter()); }
    cGMTutorialManager* lesson() const { return cGMTutorialManager::getInstance(); }
    // Into the level's play, with or without the lessons.
    void play(int level, bool lessons = false)
    {
        startWithPlayer(!lessons);
        enterLevel(level);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    }
    // The lessons of the first level between two steps: no step runs and no
    // pointer shows, so the next event the game raises is heard.
    void betweenSteps()
    {
        cGMTutorialHint::hideAll();
        cGMTutorialArrow::hideAll();
        cGMTutorialCircle::hideAll();
        lesson()->currentStep = STEP_NONE;
    }
    // The helper as the shop puts it on the field, asleep at its place.
    cGMHelper* hireHelper()
    {
        auto* helper = dynamic_cast<cGMHelper*>(cGMObjectCreator::create(game()->getTerrain(), OBJECT_TYPE_HELPER));
        EXPECT_NE(helper, nullptr);
        if (helper == nullptr)
            return nullptr;
        helper->setPosition(helper->getSleepPosition());
        helper->activate();
        game()->getObjectManager()->addObject(helper);
        return helper;
    }
    // The instance the play started, or null.
    iSoundInstance* playPlaced(const char16_t* name, const Vector2& terrainPoint)
    {
        cExtendedSound* sound = m_loop->getSoundPlayer()->getSound(name);
        if (sound == nullptr)
            return nullptr;
        // Earlier plays make no room for this one.
        sound->stopAll();
        frame();
        const std::set<iSoundInstance*> before = sound->getPlaying();
        iGMFarmHost::current().playSound(name, terrainPoint);
        frame();
        for (iSoundInstance* instance : sound->getPlaying())
            if (before.count(instance) == 0)
                return instance;
        return nullptr;
    }
    void scrollTo(const Vector2& point)
    {
        cGMTerrain* terrain = game()->getTerrain();
        terrain->scrollTo(point);
        frameUntil(300, [&] { return !terrain->isAutoScrolling(); });
    }
    // The farmer sent to a far point of the field: his walk's first frames.
    void sendFarmerAway()
    {
        const Vector2 from = farmer()->getPosition();
        game()->world().addWaypoint(from + Vector2(from.x > 900.0f ? -500.0f : 500.0f, 0.0f));
        ASSERT_TRUE(frameUntil(120, [&] { return !(farmer()->getPosition() == from); }));
    }
    // The first soil bed whose plant is ripe with fruit that still grows.
    cGMPlant* ripePlant() const
    {
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
            if (auto* bed = dynamic_cast<cGMSoil*>(object))
                if (auto* plant = dynamic_cast<cGMPlant*>(bed->getPlant());
                    plant != nullptr && plant->getState() == cGMPlant::RIPE && !plant->getRipeFruits().empty())
                    return plant;
        return nullptr;
    }
};

// A sound an object places at its terrain point follows the view: at the
// view's centre it plays at the full volume of an unplaced play and in the
// middle, wherever the view was scrolled.
TEST_F(LevelHostsTest, FarmSoundsAtTheViewCentrePlayFullAndInTheMiddle)
{
    play(1);
    cGMTerrain* terrain = game()->getTerrain();
    cExtendedSound* sound = m_loop->getSoundPlayer()->getSound(u"COCONUT_FALL");
    ASSERT_NE(sound, nullptr);
    const std::set<iSoundInstance*> before = sound->getPlaying();
    m_loop->getSoundPlayer()->play(u"COCONUT_FALL");
    frame();
    float full = -1.0f;
    for (iSoundInstance* instance : sound->getPlaying())
        if (before.count(instance) == 0)
            full = instance->getVolume();
    ASSERT_GT(full, 0.0f);

    const iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    ASSERT_NE(storehouse, nullptr);
    for (const Vector2& view : {terrain->getScreenCenter(), storehouse->getPosition(), Vector2(1400.0f, 900.0f)}) {
        scrollTo(view);
        const Vector2 centre = terrain->getScreenCenter();
        SCOPED_TRACE(toUTF8(Utils::toWString(centre.x) + u", " + Utils::toWString(centre.y)));
        iSoundInstance* instance = playPlaced(u"COCONUT_FALL", centre);
        ASSERT_NE(instance, nullptr);
        EXPECT_NEAR(instance->getVolume(), full, 0.01f);
        EXPECT_NEAR(instance->getPan(), 0.0f, 0.05f);
    }
    // Either side of the centre it pans that way and is quieter.
    const Vector2 centre = terrain->getScreenCenter();
    for (float side : {-1.0f, 1.0f}) {
        iSoundInstance* aside = playPlaced(u"COCONUT_FALL", centre + Vector2(side * 300.0f, 0.0f));
        ASSERT_NE(aside, nullptr);
        EXPECT_GT(aside->getPan() * side, 0.1f);
        EXPECT_LT(aside->getVolume(), full);
    }
}

// During the lessons neither the arrow keys nor the screen's edge scroll the
// view away from the places the hints point at; a player who skipped them
// scrolls.
class ScrollLockTest : public LevelHostsTest
{
protected:
    void scrollByKeyAndEdge(bool lessons)
    {
        play(1, lessons);
        if (lessons) {
            ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
        }
        cGMTerrain* terrain = game()->getTerrain();
        // From the middle of the field, so that each way is open.
        scrollTo(Vector2(1200.0f, 800.0f));
        const Vector2 start = terrain->getViewOffset();
        key(SDL_SCANCODE_RIGHT, true);
        for (int i = 0; i < 20; ++i)
            frame();
        key(SDL_SCANCODE_RIGHT, false);
        const Vector2 afterKey = terrain->getViewOffset();
        // The cursor at the screen's left edge.
        mouse(SDL_MOUSEMOTION, 0, 384);
        for (int i = 0; i < 20; ++i)
            frame();
        const Vector2 afterEdge = terrain->getViewOffset();
        mouse(SDL_MOUSEMOTION, 512, 384);
        if (lessons) {
            EXPECT_EQ(afterKey, start);
            EXPECT_EQ(afterEdge, start);
        } else {
            EXPECT_NE(afterKey, start);
            EXPECT_NE(afterEdge, afterKey);
        }
    }
};

TEST_F(ScrollLockTest, TheLessonsHoldTheViewAgainstKeysAndTheScreenEdge)
{
    scrollByKeyAndEdge(true);
}

TEST_F(ScrollLockTest, WithoutLessonsKeysAndTheScreenEdgeScroll)
{
    scrollByKeyAndEdge(false);
}

// In the harvest lesson the ripe fruits keep their pace when the lesson
// speeds the beds up; outside it they follow the growth speed.
TEST_F(LevelHostsTest, TheHarvestLessonKeepsTheRipeFruitsPace)
{
    play(1, true);
    ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
    cGMPlant* plant = nullptr;
    ASSERT_TRUE(frameUntil(3000, [&] { return (plant = ripePlant()) != nullptr; })) << "no ripe plant on the farm";
    lesson()->startStep(STEP_L1_HARVEST_CORN);
    ASSERT_TRUE(iGMLessonHost::current().isHarvestLesson());
    const float pace = plant->getRipeController(0)->getTimeFactor();
    plant->setGrowthSpeed(plant->getGrowthSpeed() + 7.0f);
    EXPECT_EQ(plant->getRipeController(0)->getTimeFactor(), pace);
    EXPECT_EQ(plant->getGreenController(0)->getTimeFactor(), plant->getGrowthSpeed());

    lesson()->startStep(STEP_L1_CORN_TO_STOREHOUSE);
    EXPECT_FALSE(iGMLessonHost::current().isHarvestLesson());
    plant->setGrowthSpeed(plant->getGrowthSpeed() + 1.0f);
    EXPECT_EQ(plant->getRipeController(0)->getTimeFactor(), plant->getGrowthSpeed());
}

// An object the lessons point at that leaves the field is forgotten, not
// kept as a dangling target.
TEST_F(LevelHostsTest, TheLessonsForgetAnObjectThatLeavesTheField)
{
    play(1, true);
    ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
    for (eTutorialTarget target : {TARGET_CRATE, TARGET_BED_A, TARGET_FRUIT_BAG}) {
        SCOPED_TRACE(target);
        iGMTerrainObject* object = lesson()->getTarget(target);
        ASSERT_NE(object, nullptr);
        game()->getObjectManager()->removeObject(object, true);
        EXPECT_EQ(lesson()->getTarget(target), nullptr);
    }
    for (int i = 0; i < 30; ++i)
        frame();
}

// A hint's Buy button opens the shop as the shop button does: through its
// own transition, with the clock standing, the status bar usable and right
// click closing it again.
TEST_F(LevelHostsTest, TheHintsBuyButtonOpensTheShopAsTheShopButtonDoes)
{
    play(1, true);
    ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
    betweenSteps();
    // The farm has one goat: the hint asks for more, with its Buy button.
    ASSERT_TRUE(lesson()->onEvent(EVENT_C_NEED_MORE_COWS, nullptr));
    ASSERT_EQ(lesson()->currentStep, STEP_C_NEED_MORE_COWS);
    cGMTutorialHint* hint = nullptr;
    ASSERT_TRUE(frameUntil(200, [&] {
        for (cGMTutorialHint* shown : cGMTutorialHint::getLive())
            if (shown->isVisible() && shown->isReady() && shown->getBuyButton()->isVisible())
                hint = shown;
        return hint != nullptr;
    }));
    cSHShopPanel* shop = game()->getShopPanel();
    ASSERT_FALSE(shop->isVisible());
    press(hint->getBuyButton());
    for (int i = 0; i < 90; ++i)
        frame();
    EXPECT_TRUE(shop->isVisible());
    EXPECT_TRUE(shop->isReady());
    EXPECT_TRUE(timerPaused());
    EXPECT_TRUE(game()->getWindowManager()->isEmpty());
    EXPECT_TRUE(game()->getStatusPanel()->isEnabled());

    // Right click closes it and the clock runs again.
    rightClickAt(512, 384);
    EXPECT_TRUE(frameUntil(90, [&] { return !shop->isVisible(); }));
    EXPECT_TRUE(frameUntil(10, [&] { return !timerPaused(); }));
}

// A lesson's hint holds the clock while it stands and says why: the
// interface's "Paused" label, which it would cover all but its top, stays
// hidden.
TEST_F(LevelHostsTest, ALessonHintHoldsTheClockWithoutThePausedLabel)
{
    play(1, true);
    ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
    betweenSteps();
    ASSERT_TRUE(lesson()->onEvent(EVENT_C_NEED_MORE_COWS, nullptr));
    ASSERT_TRUE(frameUntil(200, [&] { return cGMTutorialHint::isShowing(); }));
    frame();
    EXPECT_TRUE(timerPaused());
    EXPECT_FALSE(game()->getStatusPanel()->getPausedText()->isVisible());
}

// The lessons see the level's own window stack: a context hint raised
// behind the pause waits for it to close, then shows.
TEST_F(LevelHostsTest, AContextHintWaitsForThePauseToClose)
{
    play(1, true);
    ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
    betweenSteps();
    cWindowManager* windows = game()->getWindowManager();
    cGMEscPanel* pause = game()->getEscPanel();
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(frameUntil(100, [&] { return pause->isEnabled() && pause->isIdle(); }));
    EXPECT_FALSE(lesson()->onEvent(EVENT_C_NEED_MORE_COWS, nullptr));
    frame();
    EXPECT_EQ(lesson()->currentStep, STEP_NONE);

    ASSERT_EQ(windows->getTopWindow(), static_cast<cGamePanel*>(pause));
    // As its resume button closes it.
    pause->disappear(true);
    ASSERT_TRUE(frameUntil(300, [&] { return windows->isEmpty(); }));
    EXPECT_TRUE(frameUntil(100, [&] { return lesson()->currentStep == STEP_C_NEED_MORE_COWS; }));
}

// Selling an object shows its price rising from where it stood.
TEST_F(LevelHostsTest, ASaleShowsItsPriceWhereTheObjectStood)
{
    play(1);
    iGMTerrainObject* bed = objectOfKind(OBJECT_KIND_SOIL);
    ASSERT_NE(bed, nullptr);
    iGMTerrainObject* plant = cGMObjectManager::getPlantOf(bed);
    const uint32_t price = plant != nullptr ? plant->getCost(false) : bed->getCost(false);
    const Vector2 at = bed->getPosition();
    ASSERT_TRUE(cGMFlyScore::isNoneLive());
    game()->setInteractionMode(iGMObjectHost::MODE_SELL);
    ASSERT_TRUE(clickObject(bed));
    ASSERT_EQ(cGMFlyScore::countLive(), 1u);
    const cGMFlyScore* score = *cGMFlyScore::getLive().begin();
    EXPECT_EQ(score->getText()->getText(), Utils::toWString(price) + u"$");
    EXPECT_LT((score->getPosition() - at).length(), 1.0f);
    // It rises away and goes.
    EXPECT_TRUE(frameUntil(600, [] { return cGMFlyScore::isNoneLive(); }));
}

// Under the speed skill a walking farmer leaves ghosts that show and fade
// within a fraction of a second.
TEST_F(LevelHostsTest, SpeedTrailsShowAndFadeQuickly)
{
    play(1);
    cSkillManager::getInstance()->activate(0, true);
    sendFarmerAway();
    ASSERT_TRUE(frameUntil(60, [] { return !cTerrainMoution::isNoneLive(); }));
    float strongest = 0.0f;
    for (const cTerrainMoution* trail : cTerrainMoution::getLive())
        strongest = std::max(strongest, trail->getFade());
    EXPECT_GT(strongest, 100.0f);
    EXPECT_LE(strongest, 130.0f);
    // Once the skill ends, the last ghosts are gone after 130 / 500 of a
    // second (17 frames).
    cSkillManager::getInstance()->skillTime[0] = 0.0f;
    frame();
    EXPECT_TRUE(frameUntil(20, [] { return cTerrainMoution::isNoneLive(); }));
}

// Every flock asks for the walkers in the same frame: each hears that the
// walking farmer walks, and none that the sleeping helper does.
TEST_F(LevelHostsTest, EveryFlockHearsTheWalkingFarmerInTheSameFrame)
{
    play(1);
    ASSERT_NE(hireHelper(), nullptr);
    ASSERT_TRUE(frameUntil(600, [&] {
        const auto* helper = dynamic_cast<const iGMActor*>(game()->getObjectManager()->getHelper());
        return helper->getTask() != nullptr && helper->getTask()->getPhase() == cGMHelper::PHASE_SLEEP;
    }));
    iGMAmbientHost::sWalker farmerWalk, helperWalk;
    ASSERT_TRUE(iGMAmbientHost::current().getWorkers(farmerWalk, helperWalk));
    EXPECT_FALSE(farmerWalk.moving);
    sendFarmerAway();
    for (int flock = 0; flock < 3; ++flock) {
        SCOPED_TRACE(flock);
        ASSERT_TRUE(iGMAmbientHost::current().getWorkers(farmerWalk, helperWalk));
        EXPECT_TRUE(farmerWalk.moving);
        EXPECT_EQ(farmerWalk.position, farmer()->getPosition());
        EXPECT_FALSE(helperWalk.moving);
    }
}

// A thief who drains a bowl leaves it empty as a drinking animal would: the
// tutorial hears that the animals have no water.
TEST_F(LevelHostsTest, AThiefDrainingABowlTellsTheTutorial)
{
    play(1, true);
    ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
    betweenSteps();
    auto* bowl = dynamic_cast<cGMDrinkingBowl*>(objectOfKind(OBJECT_KIND_DRINKING_BOWL));
    ASSERT_NE(bowl, nullptr);
    bowl->setWater(3);
    iThief* thief = cThiefManager::getInstance()->spawn();
    ASSERT_NE(thief, nullptr);
    thief->steal(bowl);
    EXPECT_FALSE(bowl->hasWater());
    EXPECT_EQ(lesson()->currentStep, STEP_C_NO_ANIMALS_WATER);
}

// The lessons put the night clock back to the level's start and empty the
// farmer's hands where their steps say so.
TEST_F(LevelHostsTest, TheLessonsResetTheNightClockAndEmptyTheFarmersHands)
{
    play(1, true);
    cGMOverlay* overlay = game()->getOverlay();
    ASSERT_NE(overlay, nullptr);
    overlay->setTime(overlay->getPhaseLength() * 0.9f + 1.0f);
    ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
    EXPECT_NEAR(overlay->getTime(), overlay->getStartCoeff() * overlay->getPhaseLength(), 0.5f);

    // The farmer holds a bag of seed when the wood lesson begins.
    ASSERT_TRUE(clickObject(lesson()->getTarget(TARGET_FRUIT_BAG)));
    ASSERT_TRUE(frameUntil(1500, [&] { return !farmer()->getHands().getItems().empty(); }));
    lesson()->startStep(STEP_L4_TAKE_WOOD);
    EXPECT_TRUE(farmer()->getHands().getItems().empty());
}

// The night falling and ending on the field and the last upgrade bought
// reach the level's trophies, which the field tells directly.
TEST_F(LevelHostsTest, NightsAndUpgradesReachTheLevelsTrophies)
{
    play(1);
    cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
    ASSERT_NE(trophies, nullptr);
    cGMOverlay* overlay = game()->getOverlay();
    ASSERT_FALSE(overlay->isNight());
    trophies->trophies[TROPHY_NIGHT_HARVESTER].current = 2;
    overlay->toggleNight();
    EXPECT_TRUE(trophies->nightFlag);
    EXPECT_EQ(trophies->trophies[TROPHY_NIGHT_HARVESTER].current, 0);
    overlay->toggleNight();
    EXPECT_FALSE(trophies->nightFlag);

    cGMUpgradeManager* upgrades = game()->getUpgradeManager();
    for (int kind = UPGRADE_CHARACTER_MOVE_SPEED; kind <= UPGRADE_BUCKET; ++kind) {
        EXPECT_FALSE(trophies->earned[TROPHY_UPGRADE_MASTER]) << "before upgrade " << kind;
        upgrades->buyUpgrade(kind);
    }
    EXPECT_TRUE(trophies->earned[TROPHY_UPGRADE_MASTER]);
}

// A trophy earned while the day plays goes to the level's notice panel,
// which the level handed to the trophies; it shows there in turn.
TEST_F(LevelHostsTest, ATrophyEarnedWhileTheDayPlaysReachesTheNoticePanel)
{
    play(1);
    cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
    ASSERT_NE(trophies, nullptr);
    cGMNotifyPanel* notices = game()->getNotifyPanel();
    ASSERT_NE(notices, nullptr);
    ASSERT_FALSE(trophies->earned[TROPHY_HAMSTER]);
    const size_t queued = notices->getQueue().size();
    trophies->earn(TROPHY_HAMSTER);
    ASSERT_EQ(notices->getQueue().size(), queued + 1);
    EXPECT_EQ(notices->getQueue().back().trophy, TROPHY_HAMSTER);
    EXPECT_TRUE(notices->getQueue().back().earned);
}

// Each host of the running level answers as the level, not as the default
// that stands without one: through every interface the objects, workers,
// interface, tutorial, trophies, skills and creatures reach it by.
TEST_F(LevelHostsTest, EveryHostAnswersAsTheRunningLevel)
{
    play(1);
    ASSERT_NE(hireHelper(), nullptr);
    // The loop answers the objects' questions about its mode, its state and
    // its panels itself.
    iGMObjectHost& object = iGMObjectHost::current();
    ASSERT_EQ(&object, static_cast<iGMObjectHost*>(game()));
    cGMObjectManager* objects = game()->getObjectManager();
    ASSERT_FALSE(goal().neededItems.empty());
    const eItemType wanted = goal().neededItems.begin()->first;

    EXPECT_EQ(object.getInteractionMode(), iGMObjectHost::MODE_NORMAL);
    // The product arrows ask the goal strip itself where it stands.
    EXPECT_EQ(&iGMGoalStripPlace::current(), static_cast<iGMGoalStripPlace*>(game()->getTaskRequestPanel()));
    EXPECT_EQ(iGMGoalStripPlace::current().getTaskPanelPosition(), game()->getTaskRequestPanel()->getPosition());

    iGMTerrainHost& terrain = *game();
    EXPECT_TRUE(terrain.isDragAllowed());
    // Over the status panel the cursor is over the interface, over the
    // field's middle it is not.
    const Vector2 status = game()->getStatusPanel()->getPosition();
    mouse(SDL_MOUSEMOTION, int(status.x) + 20, int(status.y) + 20);
    frame();
    EXPECT_TRUE(object.isCursorOverHud());
    mouse(SDL_MOUSEMOTION, 512, 420);
    frame();
    EXPECT_FALSE(object.isCursorOverHud());

    // One answer says whether the day plays, to the trophies, the workers
    // and the interface alike.
    EXPECT_TRUE(object.isPlaying());

    // The status panel's skill bar is the skills' bar; the helper a skill
    // starts is the one on the field.
    cSkillManager* skillManager = cSkillManager::getInstance();
    EXPECT_EQ(skillManager->getBarStart(), game()->getStatusPanel()->getRating()->getBarPoint(0.0f));
    EXPECT_NE(skillManager->getBarStart(), Vector2());
    auto* helperOnField = dynamic_cast<cGMHelper*>(objects->getHelper());
    ASSERT_NE(helperOnField, nullptr);
    skillManager->activate(HELPER_GARDENER, true);
    EXPECT_EQ(&helperOnField->getAI().getPermissions(), &helperOnField->getGardenerPermissions());

    EXPECT_EQ(iGMWorkerHost::current().getFarmer(), objects->getCharacter());

    // The level loop answers its interface and dialogs itself.
    iGMHudHost& hud = iGMHudHost::current();
    EXPECT_EQ(&hud, static_cast<iGMHudHost*>(game()));
    EXPECT_TRUE(object.hasLevel());
    EXPECT_FALSE(hud.isCarrying());

    iGMDialogHost& dialogs = iGMDialogHost::current();
    EXPECT_EQ(&dialogs, static_cast<iGMDialogHost*>(game()));
    EXPECT_EQ(dialogs.getLevelLoop(), game());
    EXPECT_EQ(sLevelPanels::current().status, game()->getStatusPanel()) << "the effects find the level's panels";
    Vector2 farmerAt;
    EXPECT_TRUE(dialogs.getWorkerPoint(false, farmerAt));
    EXPECT_EQ(farmerAt, game()->getTerrain()->terrainToScreen(objects->getCharacter()->getPosition()));

    // The tutorial's questions too: the loop owns the skip question, the
    // click dispatch, the window stack and the shop's panel.
    iGMTutorialHost& tutorial = *game();
    EXPECT_EQ(tutorial.getScreenLayer(), game());
    EXPECT_FALSE(tutorial.isShopShown());
    // The shop panel hears of purchases and turns its tabs itself.
    cSHShopPanel* shop = game()->getShopPanel();
    ASSERT_EQ(&iGMShop::current(), static_cast<iGMShop*>(shop));
    iGMShop::current().onObjectBought(u"BAG_SOIL");
    EXPECT_EQ(shop->getSeenProducts().count(u"BAG_SOIL"), 1u);
    cGMPlant* crop = nullptr;
    for (iGMTerrainObject* placed : objects->getObjects())
        if (auto* bed = dynamic_cast<cGMSoil*>(placed); bed != nullptr && crop == nullptr)
            crop = dynamic_cast<cGMPlant*>(bed->getPlant());
    ASSERT_NE(crop, nullptr) << "the farm starts with crops";
    // The beds and plants answer the tutorial themselves.
    EXPECT_EQ(TutorialObjects::getPlant(crop->getBed()), crop);
    EXPECT_EQ(TutorialObjects::getPlantItem(crop->getBed()), crop->getItemType());

    // The object manager answers the field's lists itself.
    EXPECT_EQ(&iGMFieldHost::current(), static_cast<iGMFieldHost*>(objects));

    // What no single part owns the level hosts combine.
    iGMAmbientHost& ambient = iGMAmbientHost::current();
    ASSERT_NE(dynamic_cast<cGMLevelHosts*>(&ambient), nullptr);
    iGMAmbientHost::sWalker farmer, helper;
    EXPECT_TRUE(ambient.getWorkers(farmer, helper));
    EXPECT_EQ(farmer.position, objects->getCharacter()->getPosition());

    // The running managers answer the field's progression themselves.
    iGMProgressGoal& goalHost = iGMProgressGoal::current();
    iGMProgressSkills& skillHost = iGMProgressSkills::current();
    iGMProgressTrophies& trophyHost = iGMProgressTrophies::current();
    EXPECT_EQ(&goalHost, static_cast<iGMProgressGoal*>(game()->getLevelTaskManager()));
    EXPECT_EQ(&skillHost, static_cast<iGMProgressSkills*>(cSkillManager::getInstance()));
    EXPECT_EQ(&trophyHost, static_cast<iGMProgressTrophies*>(cGMTrophyManager::getInstance()));
    EXPECT_EQ(&iGMProgressThieves::current(), static_cast<iGMProgressThieves*>(cThiefManager::getInstance()));
    // The tutorial answers for itself; out of the lessons it runs none.
    iGMLessonHost& lessons = iGMLessonHost::current();
    EXPECT_EQ(&lessons, static_cast<iGMLessonHost*>(cGMTutorialManager::getInstance()));
    EXPECT_FALSE(lessons.isActive());
    EXPECT_FALSE(lessons.isViewLocked());
    EXPECT_FALSE(lessons.isBeforeStep(STEP_NONE));
    EXPECT_TRUE(lessons.isPlaceAllowed(objects->getCharacter()->getPosition()));
    EXPECT_TRUE(lessons.isShopItemEnabled(u"BAG_SOIL"));
    EXPECT_EQ(goalHost.getGoalNeeded(wanted), goal().getNeeded(wanted));
    uint32_t unlock = 99;
    EXPECT_TRUE(goalHost.findUnlockLevel(u"TOOLS", unlock));
    EXPECT_EQ(unlock, game()->getLevelTaskManager()->getUnlockLevel(u"TOOLS"));
    EXPECT_EQ(skillHost.getActiveHelperSkill(), cSkillManager::getInstance()->activeHelperSkill);
    EXPECT_FALSE(skillHost.isSpeedSkillOn());
    // A delivery reaches the goal, and the trophies count it.
    const int32_t needed = goal().getNeeded(wanted);
    goalHost.deliverToGoal(wanted);
    EXPECT_EQ(goal().getNeeded(wanted), needed - 1);
    cGMTrophyManager* trophyManager = cGMTrophyManager::getInstance();
    const int32_t hamster = trophyManager->trophies[TROPHY_HAMSTER].current;
    trophyHost.addCounter(TROPHY_HAMSTER, 2);
    EXPECT_EQ(trophyManager->trophies[TROPHY_HAMSTER].current, hamster + 2);
    trophyHost.spoilTrophy(TROPHY_CAREFUL_CATTLEMAN);
    EXPECT_TRUE(trophyManager->cattlemanSpoiled);
    EXPECT_FALSE(trophyManager->fillerSpoiled);
}

// With the lessons the field hears the first lesson's tutorial: a tutorial
// level that holds the view, whose goat waits where the lesson puts it, and
// a step the player completes moves it on.
TEST_F(LevelHostsTest, TheFieldHearsTheRunningLessons)
{
    play(1, true);
    iGMLessonHost& lessons = iGMLessonHost::current();
    ASSERT_EQ(&lessons, static_cast<iGMLessonHost*>(lesson()));
    EXPECT_TRUE(lessons.isActive());
    EXPECT_TRUE(lessons.isViewLocked());
    Vector2 wait;
    ASSERT_TRUE(lessons.getGoatPlace(true, wait));
    EXPECT_EQ(wait, lesson()->cowWaitPos);
    const int32_t step = lesson()->currentStep;
    ASSERT_NE(step, STEP_NONE);
    EXPECT_TRUE(lessons.isStep(step));
    EXPECT_TRUE(lessons.isBeforeStep(step + 1));
    EXPECT_FALSE(lessons.isBeforeStep(step));
    lessons.completeStep(step);
    EXPECT_NE(lesson()->currentStep, step);
}

// The effects the objects, workers, skills and the goal strip ask for are
// made by the interface's effects, which the level installs.
TEST_F(LevelHostsTest, TheEffectsAskedForAreMade)
{
    play(1);
    iGMEffects& effects = iGMEffects::current();
    ASSERT_NE(dynamic_cast<cGMHudEffects*>(&effects), nullptr);
    const Vector2 at = game()->getObjectManager()->getCharacter()->getPosition();
    struct sRow
    {
        const char* name;
        std::function<void()> ask;
        std::function<size_t()> live;
    };
    const sRow rows[] = {
        {"combo", [&] { effects.showCombo(at, 3, 5); },
         [] { return cFxCombo::countLive(); }},
        {"leaf",
         [&] {
             sPlantParticle leaf;
             leaf.lifetime = 2.0f;
             leaf.start = at;
             leaf.speed = 10.0f;
             effects.throwParticle(leaf);
         },
         [] { return cPlantLeaf::countLive(); }},
        {"goal part", [&] { effects.startTaskPartEffect(ITEM_MILK, Vector2(300, 300)); },
         [] { return cFxTaskPart::countLive(); }},
        {"skill", [&] { effects.startSkillEffect(false, 1); },
         [] { return cFxSkill::countLive(); }},
        {"sale price", [&] { effects.showFlyScore(u"5$", at, Color(1, 1, 0, 1)); },
         [] { return cGMFlyScore::countLive(); }},
        {"star's points", [&] { effects.flyComboPoints(Vector2(300, 300), 4); },
         [] { return cFxComboFly::countLive(); }},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t before = row.live();
        row.ask();
        EXPECT_EQ(row.live(), before + 1);
    }
    // A ready tray's number rises under the tray's panel, where it was asked.
    struct Tray : UI::cPanel
    {
        using UI::cPanel::cPanel;
        using UI::cPanel::getChildren;
    };
    auto* tray = new Tray(game());
    effects.showTrayCount(tray, Color(1, 0, 0, 1), 3, Vector2(12, -40), -2.0f);
    ASSERT_EQ(tray->getChildren().size(), 1u);
    auto* number = dynamic_cast<cFxTray*>(*tray->getChildren().begin());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getPosition(), Vector2(12, -40));
    delete tray;
}

// A delivery with products the goal does not want: the wanted ones fly to
// the goal strip, the others wait for them, then fly onto the storehouse's
// pile, where the hamster the level put beside the storehouse eats them and
// the level's trophies count each; without wanted ones they leave at once.
TEST_F(LevelHostsTest, RefusedProductsGoToTheHamsterAfterTheGoalsAndFeedItsTrophy)
{
    play(1);
    auto* house = dynamic_cast<cGMStorehouse*>(game()->getObjectManager()->getObject(OBJECT_TYPE_STOREHOUSE, 1));
    ASSERT_NE(house, nullptr);
    ASSERT_FALSE(goal().neededItems.empty());
    const eItemType wanted = goal().neededItems.begin()->first;
    ASSERT_EQ(goal().getNeeded(ITEM_EGG), 0);
    EXPECT_EQ(house->getHamster(), nullptr) << "no hamster before the first refused product";
    cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
    const int32_t eaten = trophies->trophies[TROPHY_HAMSTER].current;

    ASSERT_TRUE(house->storeItems({wanted, ITEM_EGG, ITEM_EGG}));
    ASSERT_NE(dynamic_cast<cFxHamster*>(house->getHamster()), nullptr);
    EXPECT_EQ(cFxProductEmitter::countLive(), 1u);
    ASSERT_EQ(cFxHamsterEmitter::countLive(), 1u);
    cFxHamsterEmitter* waiting = *cFxHamsterEmitter::getLive().begin();
    EXPECT_FALSE(waiting->isActive()) << "the refused products wait for the goal's";
    EXPECT_TRUE(frameUntil(600, [&] { return cFxHamsterEmitter::isNoneLive() || waiting->isActive(); }));
    EXPECT_TRUE(frameUntil(1500, [&] { return trophies->trophies[TROPHY_HAMSTER].current == eaten + 2; }))
        << "the hamster ate " << trophies->trophies[TROPHY_HAMSTER].current - eaten;

    UI::cPanel* hamster = house->getHamster();
    ASSERT_TRUE(house->storeItems({ITEM_EGG}));
    EXPECT_EQ(house->getHamster(), hamster) << "one hamster per storehouse";
    ASSERT_EQ(cFxHamsterEmitter::countLive(), 1u);
    EXPECT_TRUE((*cFxHamsterEmitter::getLive().begin())->isActive()) << "nothing flies to the goal: at once";
}

// The helper's hire hint counts as shown only when the tutorial showed it: a
// player who skipped the lessons never sees it, and it is not spent.
class HireHintTest : public LevelHostsTest
{
protected:
    void waitForHint(bool lessons)
    {
        // The first farm counted as the fifth level, where the helper may be
        // hired, between lessons.
        play(1, lessons);
        progress()->setLevel(5);
        betweenSteps();
        ASSERT_NE(hireHelper(), nullptr);
        cSkillManager* skills = cSkillManager::getInstance();
        skills->points = skills->need[1];
        ASSERT_TRUE(skills->isReady(1));
        auto* helper = dynamic_cast<cGMHelper*>(game()->getObjectManager()->getHelper());
        ASSERT_NE(helper, nullptr);
        // Work waits: thirsty beds, three more sown beside the farm's one.
        cGMSoilNet* soil = game()->getTerrain()->getSoilNet();
        for (int n = 0; n < 3; ++n) {
            auto* bed = dynamic_cast<cGMSoil*>(cGMObjectCreator::create(game()->getTerrain(), OBJECT_TYPE_SOIL));
            ASSERT_NE(bed, nullptr);
            bed->setPosition(soil->getCellPos(12 + 2 * n, 30));
            game()->getObjectManager()->placeObject(bed, false);
            game()->getObjectManager()->addObject(bed);
            ASSERT_TRUE(bed->createPlant(ITEM_GRASS_SEED));
        }
        for (iGMTerrainObject* plant : game()->getObjectManager()->getPlants())
            if (auto* growth = dynamic_cast<cGMPlant*>(plant))
                growth->setState(cGMPlant::NEED_WATER);
        ASSERT_GE(helper->countWaitingWork(), 4u);
        iTime::getInstance()->getTimer(u"game_timer")->setGameSpeed(50.0f);
        // The player closes every other hint that shows (the need hints come
        // again while the need lasts, and a hungry goat asks for its own).
        int closed = 0;
        const bool shown = frameUntil(600, [&] {
            const int32_t step = lesson()->currentStep;
            if (step == STEP_C_HELPER)
                return true;
            if (step != STEP_NONE && closed < 20) {
                ++closed;
                lesson()->completeStep(step);
            }
            return false;
        });
        EXPECT_EQ(shown, lessons);
        EXPECT_EQ(helper->wasHintShown(), lessons);
    }
};

TEST_F(HireHintTest, TheHireHintShowsWhenTheTutorialTakesIt)
{
    waitForHint(true);
}

TEST_F(HireHintTest, TheHireHintIsNotSpentWhenTheTutorialRefusesIt)
{
    waitForHint(false);
}

} // namespace
