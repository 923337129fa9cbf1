// The tutorial's arrows, circles and hints as the steps put them up: the
// numbered sections that stop at a gap, the arrow's appear delay, the three
// placements, the hint's buttons (a timed step ends, the shop opens, the
// click goes no further), the clicks a hint takes, and pointers that go away
// and are deleted once hidden.

#include "frontend/FrontStage.h"
#include "progression/TutorialPointers.h"
#include "progression/TutorialStage.h"
#include "support/InstalledHost.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tutorial;

const std::u16string HINTS = u"[COMMON]\npicture_close = \"close_back.png\"\nbounds = \"0,0; 200,0; 200,100; 0,100\"\n"
                             u"[TEXT]\nfont_regular = \"fonts/test.tkf\"\nposition = \"10, 10\"\n"
                             u"position_close = \"10, 4\"\n"
                             u"[BUTTON_CLOSE]\nbutton_type = \"BUTTON\"\nsize = \"40, 20\"\nposition = \"150, 70\"\n"
                             u"position_with_buy = \"100, 70\"\n"
                             u"[BUTTON_BUY]\nbutton_type = \"BUTTON\"\nsize = \"40, 20\"\nposition = \"150, 70\"\n"
                             // A timed step with a close button, placed on the screen.
                             u"[L1_WELCOME]\nposition = \"100, 50\"\nshow_close = \"1\"\ntext = \"hello\"\n"
                             u"text_scale = \"0.5, 0.5\"\nline_spacing = \"7\"\n"
                             // An untimed step on its object, with both buttons.
                             u"[L1_TAKE_CORN_SEED]\ntype = \"object\"\nposition = \"0, -40\"\nshow_close = \"1\"\n"
                             u"show_buy = \"1\"\nshop_tab = \"TAB_SEEDS\"\n"
                             // A reminder of goods the day still needs.
                             u"[L2_HARVEST_CORN]\nposition = \"100, 50\"\nshow_close = \"1\"\ntext = \"bring\"\n"
                             // The last lesson's farewell, which lasts the whole day.
                             u"[L4_HARVEST_ALL]\nposition = \"100, 50\"\nshow_close = \"1\"\ntext = \"bye\"\n";

const std::u16string ARROWS = u"[COMMON]\ndeep = \"50\"\n[PICTURE]\n"
                              u"[L1_TAKE_CORN_SEED]\ntype = \"object\"\nposition = \"0, -80\"\n"
                              u"[L1_TAKE_CORN_SEED_02]\nappear_delay = \"0.5\"\n"
                              u"[L1_TAKE_CORN_SEED_04]\n"
                              u"[L1_PLANT_CORN_1]\ntype = \"object\"\n";

class TutorialPointersTest : public Fixtures::FrontStage
{
protected:
    void SetUp() override
    {
        FrontStage::SetUp();
        addTexture(u"close_back.png", 200, 100);
        ini(cGMTutorialArrow::CONFIG_FILE, ARROWS);
        ini(cGMTutorialCircle::CONFIG_FILE, u"[COMMON]\n[PICTURE]\n[L1_TAKE_CORN_SEED]\ntype = \"object\"\n");
        ini(cGMTutorialHint::CONFIG_FILE, HINTS);
        ini(cGMTutorialManager::CONFIG_FILE, u"[COMMON]\n[L1_WELCOME]\ntime = \"10\"\n[L2_HARVEST_CORN]\ntime = \"3\"\n");
        progress->setLevel(1);
        manager = std::make_unique<cGMTutorialManager>(nullptr);
        manager->setHost(&field);
        iGMFieldHost::install(&field);
        fruitBag = std::make_unique<World::TestObject>(OBJECT_KIND_BAG);
        field.objects[OBJECT_TYPE_BAG_TANGERINE] = {fruitBag.get()};
    }
    void TearDown() override
    {
        iGMFieldHost::install(nullptr);
        fruitBag.reset();
        manager.reset();
        // Screen pointers are roots of their own.
        for (auto* hint : std::vector<cGMTutorialHint*>(cGMTutorialHint::getLive().begin(), cGMTutorialHint::getLive().end()))
            delete hint;
        for (auto* arrow : std::vector<cGMTutorialArrow*>(cGMTutorialArrow::getLive().begin(), cGMTutorialArrow::getLive().end()))
            delete arrow;
        for (auto* circle :
             std::vector<cGMTutorialCircle*>(cGMTutorialCircle::getLive().begin(), cGMTutorialCircle::getLive().end()))
            delete circle;
        FrontStage::TearDown();
    }

    static cGMTutorialHint* onlyHint()
    {
        return cGMTutorialHint::getLive().size() == 1 ? *cGMTutorialHint::getLive().begin() : nullptr;
    }

    TestTutorialHost field;
    std::unique_ptr<cGMTutorialManager> manager;
    std::unique_ptr<World::TestObject> fruitBag;
};

TEST_F(TutorialPointersTest, AStepsArrowsStopAtTheFirstMissingNumberAndWaitTheirDelay)
{
    manager->onEvent(EVENT_LEVEL_1_START, nullptr);
    manager->completeStep(STEP_L1_WELCOME);
    ASSERT_EQ(manager->currentStep, STEP_L1_TAKE_CORN_SEED);

    const auto& arrows = cGMTutorialArrow::getLive();
    ASSERT_EQ(arrows.size(), 2u);
    cGMTutorialArrow* onBag = nullptr;
    cGMTutorialArrow* delayed = nullptr;
    for (cGMTutorialArrow* arrow : arrows)
        (arrow->getAppearDelay() > 0 ? delayed : onBag) = arrow;
    ASSERT_NE(onBag, nullptr);
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(onBag->getParent(), fruitBag.get());
    EXPECT_TRUE(onBag->isPinned());
    EXPECT_TRUE(fruitBag->getPinnedChildren().count(onBag));
    EXPECT_TRUE(onBag->isVisible());
    // The section without a type stands on the screen.
    EXPECT_EQ(delayed->getParent(), nullptr);
    EXPECT_EQ(delayed->getAlignHor(), cAlignedPanel::NORMALIZED);
    EXPECT_EQ(delayed->getAlignVer(), cAlignedPanel::NORMALIZED);

    step(0.3f);
    EXPECT_FALSE(delayed->isVisible());
    EXPECT_TRUE(stepUntil(0.1f, 5, [&] { return delayed->isVisible(); }));

    // The step's end takes them away; they are deleted once gone.
    manager->completeStep(STEP_L1_TAKE_CORN_SEED);
    EXPECT_TRUE(onBag->isDismissed());
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(fruitBag->getPinnedChildren().count(onBag), 0u);
    // The next step points at bed A, which is not on the field: no arrow.
    EXPECT_EQ(manager->currentStep, STEP_L1_PLANT_CORN_1);
    EXPECT_TRUE(arrows.empty());
}

TEST_F(TutorialPointersTest, ArrowsOfOneObjectGoWhileTheOthersStay)
{
    World::TestObject bedA(OBJECT_KIND_SOIL);
    auto bedB = std::make_unique<World::TestObject>(OBJECT_KIND_SOIL);
    cGMTutorialArrow::createFromConfig(u"L1_PLANT_CORN_1", &bedA);
    cGMTutorialArrow::createFromConfig(u"L1_PLANT_CORN_1", bedB.get());
    ASSERT_EQ(cGMTutorialArrow::getLive().size(), 2u);
    cGMTutorialArrow::hideForObject(&bedA);
    step(0.1f);
    step(0.1f);
    ASSERT_EQ(cGMTutorialArrow::getLive().size(), 1u);
    EXPECT_EQ((*cGMTutorialArrow::getLive().begin())->getParent(), bedB.get());
    // An object that leaves takes its arrows with it.
    bedB.reset();
    EXPECT_TRUE(cGMTutorialArrow::getLive().empty());
}

TEST_F(TutorialPointersTest, ClosingTheHintOfATimedStepEndsItAtTheNextFrame)
{
    manager->onEvent(EVENT_LEVEL_1_START, nullptr);
    cGMTutorialHint* hint = onlyHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getParent(), nullptr);
    EXPECT_EQ(hint->getAlignHor(), cAlignedPanel::NORMALIZED);
    EXPECT_TRUE(hint->getCloseButton()->isVisible());
    EXPECT_FALSE(hint->getBuyButton()->isVisible());
    EXPECT_EQ(hint->getText()->getTextID(), WString(u"hello"));
    EXPECT_EQ(hint->getText()->getScale(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(hint->getText()->getLineSpacing(), 7u);
    EXPECT_EQ(hint->getText()->getPosition(), Vector2(10, 4));

    click(hint->getCloseButton());
    EXPECT_EQ(field.consumedClicks, 1);
    EXPECT_FLOAT_EQ(manager->stepTimer, 0.0f);
    EXPECT_FALSE(field.shopShown);
    manager->process();
    EXPECT_EQ(manager->currentStep, STEP_L1_TAKE_CORN_SEED);
}

// The reminder stays until the goods are in; Got it puts it away at once
// and the step still ends with the delivery.
// Steps that outlast their hint: Got it puts the hint away and the step
// runs on (a reminder ends with the delivery, the farewell with the day).
TEST_F(TutorialPointersTest, GotItPutsAwayTheHintOfAStepThatOutlastsIt)
{
    World::TestHost goods;
    goods.needed[ITEM_TANGERINE] = 2;
    InstalledHost<iGMObjectHost> installed(&goods);
    InstalledHost<iGMProgressGoal> goal(&goods);
    for (int32_t shown : {STEP_L4_HARVEST_ALL, STEP_L2_HARVEST_CORN}) {
        SCOPED_TRACE(shown);
        manager->startStep(shown);
        cGMTutorialHint* hint = onlyHint();
        ASSERT_NE(hint, nullptr);
        ASSERT_TRUE(hint->getCloseButton()->isVisible());

        const int clicks = field.consumedClicks;
        click(hint->getCloseButton());
        EXPECT_EQ(field.consumedClicks, clicks + 1);
        EXPECT_TRUE(stepUntil(0.1f, 10, [] { return cGMTutorialHint::getLive().empty(); }));
        manager->process();
        EXPECT_EQ(manager->currentStep, shown);
        EXPECT_FALSE(cGMTutorialHint::isShowing());
    }
    // The reminder, last shown, ends with the delivery.
    goods.needed[ITEM_TANGERINE] = 0;
    manager->process();
    EXPECT_EQ(manager->currentStep, STEP_NONE);
}

TEST_F(TutorialPointersTest, TheBuyButtonOpensTheShopAtItsTabWithoutEndingAnUntimedStep)
{
    manager->onEvent(EVENT_LEVEL_1_START, nullptr);
    manager->completeStep(STEP_L1_WELCOME);
    step(0.1f);
    cGMTutorialHint* hint = onlyHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getParent(), fruitBag.get());
    EXPECT_TRUE(hint->getBuyButton()->isVisible());
    EXPECT_EQ(hint->getCloseButton()->getPosition(), Vector2(100, 70));

    // The hint hangs on the bag; move the bag into view.
    fruitBag->setPosition(Vector2(200, 200));
    step(0.0f);
    StrictShop shop;
    std::vector<WString> shopTabs;
    shop.on.switchShopTab = [&](const WString& tab) { shopTabs.push_back(tab); };
    InstalledHost<iGMShop> installed(&shop);
    click(hint->getBuyButton());
    EXPECT_TRUE(field.shopShown);
    ASSERT_EQ(shopTabs.size(), 1u);
    EXPECT_EQ(shopTabs[0], u"TAB_SEEDS");
    EXPECT_EQ(field.consumedClicks, 1);
    manager->process();
    EXPECT_EQ(manager->currentStep, STEP_L1_TAKE_CORN_SEED);
}

TEST_F(TutorialPointersTest, ALiveHintTakesTheClicksInsideIt)
{
    manager->onEvent(EVENT_LEVEL_1_START, nullptr);
    cGMTutorialHint* hint = onlyHint();
    ASSERT_NE(hint, nullptr);
    step(0.1f);
    const Vector2 origin = hint->getAbsolutePosition();
    EXPECT_TRUE(cGMTutorialHint::handleClick(origin + Vector2(20, 20)));
    EXPECT_FALSE(cGMTutorialHint::handleClick(origin + Vector2(260, 20)));

    cGMTutorialHint::hideAll();
    EXPECT_TRUE(stepUntil(0.1f, 10, [] { return cGMTutorialHint::getLive().empty(); }));
    EXPECT_FALSE(cGMTutorialHint::handleClick(origin + Vector2(20, 20)));
}

TEST_F(TutorialPointersTest, SkippingHidesEveryPointer)
{
    manager->onEvent(EVENT_LEVEL_1_START, nullptr);
    manager->completeStep(STEP_L1_WELCOME);
    ASSERT_FALSE(cGMTutorialArrow::getLive().empty());
    ASSERT_EQ(cGMTutorialCircle::getLive().size(), 1u);
    manager->onSkipTutorial();
    EXPECT_TRUE(stepUntil(0.1f, 10, [] {
        return cGMTutorialArrow::getLive().empty() && cGMTutorialCircle::getLive().empty() &&
               cGMTutorialHint::getLive().empty();
    }));
}
} // namespace
