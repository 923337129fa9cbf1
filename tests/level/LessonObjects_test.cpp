// The lessons act on the farm's own objects in the running first level on
// the shipped data: the harvest lesson speeds its two crops up and holds the
// one harvested first for the other, the milking lesson feeds the goat at
// once, and the planting lesson speeds every crop sown in its beds, then
// withers the goat's meadow, and lets the crops grow at their own pace again
// when the goat is to be kicked. A click the lesson keeps back says why,
// and a click on a lesson's arrow is for what it points at.

#include "level/LevelStage.h"
#include "level/LevelWorld.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "progression/TutorialSteps.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/WaypointManager.h"
#include "world/ObjectManager.h"
#include "workers/CharacterHands.h"
#include "zora/Animal.h"
#include "zora/Plant.h"
#include "zora/Soil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class LessonObjectsTest : public Fixtures::LevelStage
{
protected:
    // The first level's lessons, at their first step on the field.
    void SetUp() override
    {
        LevelStage::SetUp();
        startWithPlayer(false);
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        // The welcome waits for Got it.
        ASSERT_TRUE(frameUntil(900, [&] { return lesson()->currentStep == STEP_L1_TAKE_CORN_SEED || (pressGotIt(), false); }));
    }

    cGMTutorialManager* lesson() const { return cGMTutorialManager::getInstance(); }

    // The seed sown on the lesson's bed, as the planting task sows it.
    cGMPlant* sow(eTutorialTarget bed, int32_t seed) const
    {
        auto* soil = dynamic_cast<cGMSoil*>(lesson()->getTarget(bed));
        EXPECT_NE(soil, nullptr) << "no empty bed for target " << bed;
        if (soil == nullptr || !soil->createPlant(seed))
            return nullptr;
        return soil->getPlant();
    }

    // The crop of the first bed with grass on the field.
    cGMPlant* meadow() const
    {
        for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
            if (auto* bed = dynamic_cast<cGMSoil*>(object); bed != nullptr && bed->getPlant() != nullptr)
                if (bed->getPlant()->isGrass())
                    return bed->getPlant();
        return nullptr;
    }
};

TEST_F(LessonObjectsTest, TheHarvestLessonPacesItsCropsAndTheMilkingLessonFeedsTheGoat)
{
    cGMPlant* first = sow(TARGET_BED_A, ITEM_TANGERINE_SEED);
    cGMPlant* second = sow(TARGET_BED_B, ITEM_TANGERINE_SEED);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    lesson()->startStep(STEP_L1_HARVEST_CORN);
    EXPECT_FLOAT_EQ(first->getGrowthSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(second->getGrowthSpeed(), 10.0f);
    ASSERT_TRUE(frameUntil(3000, [&] { return first->hasItem() && second->hasItem(); })) << "the crops never ripened";

    // The first bed harvested, the second still ripe: the lesson waits for
    // it, and the harvested crop nearly stands.
    first->takeItem();
    lesson()->completeStep(STEP_L1_HARVEST_CORN);
    EXPECT_EQ(lesson()->currentStep, STEP_L1_HARVEST_CORN);
    EXPECT_FLOAT_EQ(first->getGrowthSpeed(), 0.01f);
    EXPECT_FLOAT_EQ(second->getGrowthSpeed(), 10.0f);
    second->takeItem();
    lesson()->completeStep(STEP_L1_HARVEST_CORN);
    EXPECT_EQ(lesson()->currentStep, STEP_L1_CORN_TO_STOREHOUSE);
    EXPECT_FLOAT_EQ(first->getGrowthSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(second->getGrowthSpeed(), 1.0f);

    auto* goat = dynamic_cast<iGMAnimal*>(lesson()->getTarget(TARGET_GOAT));
    ASSERT_NE(goat, nullptr);
    ASSERT_LT(goat->getEatenPortions(), goat->getPortionForProduct());
    lesson()->completeStep(STEP_L1_CORN_TO_STOREHOUSE);
    ASSERT_EQ(lesson()->currentStep, STEP_L1_TAKE_BUCKET);
    EXPECT_EQ(goat->getEatenPortions(), goat->getPortionForProduct());
}

TEST_F(LessonObjectsTest, ThePlantingLessonPacesEachNewCropThenWithersTheMeadow)
{
    cGMPlant* grass = meadow();
    ASSERT_NE(grass, nullptr) << "the first farm has a meadow";
    ASSERT_NE(grass->getState(), cGMPlant::DEAD);
    lesson()->startStep(STEP_L2_PLANT_STRAWBERRY_SEEDS);
    std::vector<cGMPlant*> crops;
    for (eTutorialTarget bed : {TARGET_BED_A, TARGET_BED_B, TARGET_BED_C, TARGET_BED_D}) {
        SCOPED_TRACE(bed);
        ASSERT_EQ(lesson()->currentStep, STEP_L2_PLANT_STRAWBERRY_SEEDS);
        cGMPlant* crop = sow(bed, ITEM_YAVAN_APPLE_SEED);
        ASSERT_NE(crop, nullptr);
        crops.push_back(crop);
        lesson()->completeStep(STEP_L2_PLANT_STRAWBERRY_SEEDS);
        EXPECT_FLOAT_EQ(crop->getGrowthSpeed(), 10.01f);
    }

    // The goat's meadow dies so that it has nothing to eat; the new crops
    // live on.
    EXPECT_EQ(lesson()->currentStep, STEP_L2_COW_WISH_EAT);
    EXPECT_EQ(grass->getState(), cGMPlant::DEAD);
    for (cGMPlant* crop : crops)
        EXPECT_NE(crop->getState(), cGMPlant::DEAD);

    lesson()->startStep(STEP_L2_KICK_GOAT);
    for (cGMPlant* crop : crops)
        EXPECT_FLOAT_EQ(crop->getGrowthSpeed(), 1.0f);
}

// A click on an object the lesson keeps back gives no order, but the
// farmer says why where he stands: the ready goat before the bucket was
// taken (the click only chases it) needs a bucket (its bubble), the
// storehouse while the lesson wants the seeds is locked by the lesson. No
// order is queued and he does not walk.
TEST_F(LessonObjectsTest, AClickTheLessonKeepsBackSaysWhy)
{
    auto* farmer = dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter());
    ASSERT_NE(farmer, nullptr);
    const struct
    {
        eTutorialStep step;
        eTutorialTarget target;
        cGMCharacter::eReason reason;
        cGMCharacter::eRefusal sign;
    } clicks[] = {
        {STEP_L1_TAKE_CORN_SEED, TARGET_STOREHOUSE, cGMCharacter::REASON_LESSON, cGMCharacter::REFUSAL_OTHER},
        {STEP_L1_TAKE_BUCKET, TARGET_GOAT, cGMCharacter::REASON_BUCKET, cGMCharacter::REFUSAL_BUCKET},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.target);
        if (click.step == STEP_L1_TAKE_BUCKET) {
            // As the harvest's end leads there: the goat is fed, and waits
            // ready to be milked.
            lesson()->startStep(STEP_L1_CORN_TO_STOREHOUSE);
            lesson()->completeStep(STEP_L1_CORN_TO_STOREHOUSE);
        }
        ASSERT_EQ(lesson()->currentStep, click.step);
        iGMTerrainObject* target = lesson()->getTarget(click.target);
        ASSERT_NE(target, nullptr);
        if (auto* animal = dynamic_cast<iGMAnimal*>(target)) {
            ASSERT_TRUE(frameUntil(3000, [&] { return animal->isReady(); }));
        }
        ASSERT_TRUE(frameUntil(300, [&] { return farmer->getRefusalSign() == nullptr; }));
        ASSERT_FALSE(lesson()->isObjectAllowed(target));
        const uint32_t before = farmer->countRefusals();
        const Vector2 standing = farmer->getPosition();
        ASSERT_TRUE(clickObject(target));
        EXPECT_EQ(farmer->countRefusals(), before + 1);
        EXPECT_EQ(farmer->getRefusalReason(), click.reason);
        EXPECT_EQ(farmer->getRefusalSign(), farmer->getRefusalSign(click.sign));
        EXPECT_EQ(playing(cGMCharacter::REFUSED_SOUND), 1u);
        EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer), 0u);
        for (int n = 0; n < 30; ++n)
            frame();
        EXPECT_EQ(farmer->getPosition(), standing);
    }
}

// The lesson asks for a click on the hungry goat to send it to its fresh
// meadow. A goat whose milk waits goes nowhere (it only runs off a step and
// waits to be milked): the farmer without a bucket says it is milked first,
// under the bucket's bubble. The lesson is not held by it.
TEST_F(LessonObjectsTest, AGoatWhoseMilkWaitsSaysItIsMilkedFirstWhenKickedToItsMeadow)
{
    auto* farmer = dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter());
    ASSERT_NE(farmer, nullptr);
    lesson()->startStep(STEP_L2_KICK_GOAT);
    auto* goat = dynamic_cast<iGMAnimal*>(lesson()->getTarget(TARGET_GOAT));
    ASSERT_NE(goat, nullptr);
    farmer->clearHands();
    goat->fillPortions();
    ASSERT_TRUE(frameUntil(300, [&] { return goat->isReady() && farmer->getRefusalSign() == nullptr; }));
    const uint32_t before = farmer->countRefusals();
    ASSERT_TRUE(clickObject(goat));
    EXPECT_EQ(farmer->countRefusals(), before + 1) << "the goat stays and nothing says why";
    EXPECT_EQ(farmer->getRefusalReason(), cGMCharacter::REASON_MILK_FIRST);
    EXPECT_EQ(farmer->getRefusalSign(), farmer->getRefusalSign(cGMCharacter::REFUSAL_BUCKET));
    EXPECT_TRUE(goat->isReady());
    EXPECT_NE(lesson()->currentStep, STEP_L2_KICK_GOAT);
}

// Orders queued behind the one a lesson step asks for go when the step
// ends (the lesson leads on from there): the farmer says the lesson
// dropped them. The bucket the milking lesson asks for, clicked twice: the
// first click is carried out, the second refused.
TEST_F(LessonObjectsTest, OrdersTheLessonDropsSayWhy)
{
    auto* farmer = dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter());
    ASSERT_NE(farmer, nullptr);
    lesson()->startStep(STEP_L1_CORN_TO_STOREHOUSE);
    lesson()->completeStep(STEP_L1_CORN_TO_STOREHOUSE);
    ASSERT_EQ(lesson()->currentStep, STEP_L1_TAKE_BUCKET);
    iGMTerrainObject* buckets = lesson()->getTarget(TARGET_BUCKET);
    ASSERT_NE(buckets, nullptr);
    const uint32_t refusals = farmer->countRefusals();
    const uint32_t done = farmer->countOrdersDone();
    ASSERT_TRUE(clickObject(buckets));
    ASSERT_TRUE(clickObject(buckets));
    ASSERT_EQ(game()->getWaypointManager()->countWaypoints(farmer), 2u);
    ASSERT_TRUE(frameUntil(3000, [&] { return farmer->countRefusals() != refusals; }));
    EXPECT_NE(lesson()->currentStep, STEP_L1_TAKE_BUCKET);
    EXPECT_EQ(farmer->getRefusalReason(), cGMCharacter::REASON_LESSON);
    EXPECT_NE(farmer->getRefusalSign(), nullptr);
    EXPECT_EQ(farmer->countOrdersDone(), done + 1);
    EXPECT_EQ(farmer->iGMWorker::getHands().getContainer(), cGMCharacterHands::CONTAINER_BUCKET);
    EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer), 0u);
    frame();
    EXPECT_EQ(farmer->countRefusals(), refusals + 1) << "one order dropped, one sign";
}

// The storehouse's arrow points up at it from below, where it stands over
// the grass seed bag the lesson keeps back: a player clicking the arrow the
// lesson shows him sends the farmer to the storehouse, not to the bag he
// would be told is locked. Resting on the arrow lights the storehouse.
TEST_F(LessonObjectsTest, AClickOnALessonsArrowIsForWhatItPointsAt)
{
    auto* farmer = dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter());
    ASSERT_NE(farmer, nullptr);
    iGMTerrainObject* storehouse = lesson()->getTarget(TARGET_STOREHOUSE);
    ASSERT_NE(storehouse, nullptr);
    // The harvest done: a crate of tangerines in his hands.
    farmer->getHands().addItem(ITEM_CRATE);
    farmer->getHands().addItem(ITEM_TANGERINE);
    lesson()->startStep(STEP_L1_CORN_TO_STOREHOUSE);
    cGMTutorialArrow* arrow = nullptr;
    ASSERT_TRUE(frameUntil(300, [&] {
        for (cGMTutorialArrow* live : cGMTutorialArrow::getLive())
            if (live->getParent() == storehouse && live->isVisible() && live->isIdle())
                arrow = live;
        return arrow != nullptr;
    }));
    const std::array<float, 4> box = arrow->getScreenBox();
    const int x = static_cast<int>((box[0] + box[2]) * 0.5f);
    const int y = static_cast<int>((box[1] + box[3]) * 0.5f);
    mouse(SDL_MOUSEMOTION, x, y);
    frame();
    frame();
    EXPECT_EQ(game()->getObjectManager()->getHovered(), storehouse);

    const uint32_t before = farmer->countRefusals();
    leftClickAt(x, y);
    EXPECT_EQ(farmer->countRefusals(), before) << "refused: " << farmer->getRefusalReason();
    EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer), 1u);
    ASSERT_TRUE(frameUntil(3000, [&] { return lesson()->currentStep != STEP_L1_CORN_TO_STOREHOUSE; }));
    EXPECT_EQ(farmer->countRefusals(), before);
    EXPECT_TRUE(farmer->getHands().getItems().empty());
}

// The fourth day's hint that sends the player to buy a hen house: the shop
// opens from the status bar while it stands and after it, and the hen house
// may be bought. Before, the button was held back for the hint's time and
// the seven seconds after, and a click on it did nothing. So too under the
// hint that interrupts the free part to send the player to the shop for a
// seed bag that went empty: the button was held back while it stood.
TEST_F(LessonObjectsTest, TheHintThatSendsThePlayerShoppingLeavesTheShopOpen)
{
    for (eTutorialStep step : {STEP_L4_COMPLETE_ORDER, STEP_L4_TIMER, STEP_C_BAG_DIE}) {
        SCOPED_TRACE(step);
        if (step == STEP_C_BAG_DIE) {
            lesson()->startStep(STEP_L4_HARVEST_ALL);
            ASSERT_TRUE(lesson()->onEvent(EVENT_C_BAG_DIE, nullptr));
        } else {
            lesson()->startStep(step);
        }
        ASSERT_EQ(lesson()->currentStep, step);
        frame();
        cSHShopPanel* shop = game()->getShopPanel();
        ASSERT_FALSE(shop->isVisible());
        press(game()->getStatusPanel()->getShopButton());
        EXPECT_TRUE(frameUntil(200, [&] { return shop->isVisible() && shop->isReady(); }));
        EXPECT_TRUE(lesson()->isShopItemEnabled(u"HEN_HOUSE"));
        EXPECT_FALSE(lesson()->getShopLocks().buildingsTab);
        if (shop->isVisible()) {
            rightClickAt(512, 300);
            frameUntil(200, [&] { return !shop->isVisible(); });
        }
    }
}
} // namespace
