// The widgets on terrain objects: the progress badge that appears and goes
// with a delay, the sell badge that turns into a price, the arrow at the
// screen's edge that points at a product, and the interactive picture's
// animations.

#include "core/Convert.h"
#include "ui/Picture.h"
#include "ui/ProgressBar.h"
#include "ui/Text.h"
#include "ui/TmpPanel.h"
#include "world/ObjectFixtures.h"
#include "world/ObjectPic.h"
#include "zora/ProductArrow.h"
#include "world/Progress.h"
#include "world/SellIcon.h"
#include "support/FakeAnimal.h"
#include "support/FakeTray.h"
#include "support/InstalledHost.h"
#include "support/StrictGoalStripPlace.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class ObjectWidgetsTest : public World::ObjectStage
{
protected:
    void SetUp() override
    {
        // The design area is the screen: alignments add nothing.
        settings.set(u"Graphics", u"base_width", u"800");
        settings.set(u"Graphics", u"base_height", u"600");
        ObjectStage::SetUp();
        addTexture(u"Game/icon.png", 16, 16);
        addTexture(u"Game/anim.png", 32, 8);
        addTexture(u"Game/badge.png", 30, 30);
    }

    void gameFrame(float dt)
    {
        time->tickGame = dt;
        time->tickMenu = dt;
    }
};
} // namespace

// ---------------------------------------------------------------- progress

TEST_F(ObjectWidgetsTest, AProgressBadgeAppearsAfterItsDelayAndGoesTheSameWay)
{
    addCurves(u"Config/Curves/badge.crv", {{"scale", {0, 0, 0.5f, 100}}, {"alpha", {0, 0, 1, 255}}});
    addIniText(cGMProgress::CONFIG_FILE, "[COMMON]\ndelay=\"0.5\"\ncurve=\"Config/Curves/badge.crv\"\n"
                                         "[ICON]\ntangerine=\"Game/icon.png\"\ncrate=\"Game/icon.png\"\n"
                                         "[PROGRESS_BAR]\n[PROGRESS_BAR_ALT]\ntangerine=\"1\"\n[TEXT]\ncrate=\"1\"\n"
                                         "[milk]\npicture=\"Game/anim.png\"\nanim_frame_size=\"8,8\"\n"
                                         "anim_frame_count=\"4\"\nanim_length=\"1\"\n");
    World::TestObject owner;
    auto* badge = new cGMProgress(&owner);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_FLOAT_EQ(badge->getTransitionLength(), 1.0f);
    // State 0 has no picture: the badge never shows.
    EXPECT_TRUE(badge->isDisabled());
    gameFrame(1.0f);
    badge->update(true);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::HIDDEN);

    badge->setState(ITEM_TANGERINE);
    badge->setEndOffset(Vector2(0, -40));
    EXPECT_FALSE(badge->isDisabled());
    EXPECT_EQ(badge->getIcon()->getTextureName(0), u"Game/icon.png");
    gameFrame(0.25f);
    badge->update(true);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::HIDDEN);
    badge->update(true);
    ASSERT_EQ(badge->getVisibility(), cGMProgress::APPEARING);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->getPosition(), Vector2(0, 0));
    EXPECT_FLOAT_EQ(badge->getScale().x, 0.0f);
    badge->update(true);
    EXPECT_EQ(badge->getPosition(), Vector2(0, -10));
    EXPECT_FLOAT_EQ(badge->getScale().x, 0.5f);
    EXPECT_EQ(badge->getAlphaByte(), 63);
    for (int i = 0; i < 3; ++i)
        badge->update(true);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::SHOWN);
    EXPECT_EQ(badge->getPosition(), Vector2(0, -40));
    EXPECT_TRUE(badge->getAlternativeBar()->isVisible());
    EXPECT_FALSE(badge->getBar()->isVisible());
    EXPECT_FALSE(badge->getText()->isVisible());

    // No longer wanted: it waits out the delay, then runs its curves back.
    badge->update(false);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::SHOWN);
    badge->update(false);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::DISAPPEARING);
    for (int i = 0; i < 4; ++i)
        badge->update(false);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::HIDDEN);
    EXPECT_FALSE(badge->isVisible());

    // The numbers: both bars show value / maximum, the text the value.
    badge->setState(ITEM_CRATE);
    badge->setMaxValue(4);
    badge->setValue(3);
    EXPECT_FLOAT_EQ(badge->getBar()->getProgress(), 0.75f);
    EXPECT_FLOAT_EQ(badge->getAlternativeBar()->getProgress(), 0.75f);
    EXPECT_EQ(badge->getText()->getText(), u"3");
    badge->setMaxValue(0);
    EXPECT_FLOAT_EQ(badge->getBar()->getProgress(), 0.0f);

    // An animated state runs its animation on the other icon.
    badge->setState(ITEM_MILK);
    badge->process();
    EXPECT_TRUE(badge->isAnimating());
    EXPECT_EQ(badge->getAnimatedIcon()->getTextureName(0), u"Game/anim.png");
}

TEST_F(ObjectWidgetsTest, OutsideTheNormalModeEveryBadgeWaitsOutItsDelayAndGoes)
{
    addIniText(cGMProgress::CONFIG_FILE, "[COMMON]\ndelay=\"0.5\"\n[ICON]\ntangerine=\"Game/icon.png\"\n");
    World::TestObject owner;
    auto* badge = new cGMProgress(&owner);
    badge->setState(ITEM_TANGERINE);
    gameFrame(0.5f);
    badge->update(true);
    badge->update(true);
    ASSERT_EQ(badge->getVisibility(), cGMProgress::SHOWN);

    // Sell mode stops the game clock; the badge goes on menu time.
    host.mode = iGMObjectHost::MODE_SELL;
    time->tickGame = 0.0f;
    time->tickMenu = 0.25f;
    badge->update(true);
    badge->update(true);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::DISAPPEARING);
    badge->update(true);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::HIDDEN);
    badge->update(true);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::HIDDEN);

    // Without a level nobody wants a badge.
    host.mode = iGMObjectHost::NO_LEVEL;
    gameFrame(1.0f);
    badge->update(true);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::HIDDEN);

    // A state without a picture hides it for good, whatever it was doing.
    host.mode = iGMObjectHost::MODE_NORMAL;
    badge->update(true);
    badge->update(true);
    ASSERT_NE(badge->getVisibility(), cGMProgress::HIDDEN);
    badge->setState(ITEM_WOOL);
    EXPECT_FALSE(badge->isVisible());
    badge->update(true);
    EXPECT_FALSE(badge->isVisible());
    badge->setState(ITEM_TANGERINE);
    EXPECT_EQ(badge->getVisibility(), cGMProgress::HIDDEN);
}

// ---------------------------------------------------------------- sell badge

TEST_F(ObjectWidgetsTest, TheSellBadgeShowsInSellModeAndTurnsIntoThePriceOnALongHover)
{
    addIniText(u"Config/Game/Shop/sh_products.ini", "[CRATES]\ncost=\"40\"\n[WELL]\ncost=\"0\"\n");
    addIniText(cGMSellIcon::CONFIG_FILE, "[COMMON]\ndelay=\"0.25\"\n[ICON_BUILDING]\npicture=\"Game/badge.png\"\n"
                                          "[PANEL]\npicture=\"Game/badge.png\"\n");
    World::TestObject crates;
    SerializationManager::rekey(&crates, 5);
    crates.loadUIni(addIniText(u"Config/Game/Objects/crates.ini",
                               "[COMMON]\nclick_area=\"-10,-10; 10,-10; 10,10; -10,10\"\n"
                               "[SELL_ICON]\nposition=\"0,-30\"\n"),
                    u"COMMON");
    cGMSellIcon* icon = crates.getSellIcon();
    EXPECT_EQ(icon->getPosition(), Vector2(0, -30));
    EXPECT_FALSE(icon->getIconPanel()->isVisible());
    gameFrame(0.125f);

    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_IDLE);
    host.mode = iGMObjectHost::MODE_SELL;
    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_ICON_APPEARING);
    EXPECT_TRUE(icon->getIconPanel()->isVisible());
    EXPECT_EQ(icon->getMoneyText()->getText(), u"40");
    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_ICON);

    // A short hover does not open the price, and short hovers do not add up.
    for (int round = 0; round < 3; ++round) {
        crates.testHover(Vector2(0, 0));
        crates.process();
        crates.testHover(Vector2(50, 50));
        crates.process();
    }
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_ICON);
    crates.testHover(Vector2(0, 0));
    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_ICON);
    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_PANEL_APPEARING);
    EXPECT_TRUE(icon->getPricePanel()->isVisible());
    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_PANEL);
    EXPECT_FALSE(icon->getIconPanel()->isVisible());

    crates.testHover(Vector2(50, 50));
    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_PANEL_DISAPPEARING);
    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_ICON);
    EXPECT_FALSE(icon->getPricePanel()->isVisible());

    host.mode = iGMObjectHost::MODE_NORMAL;
    crates.process();
    crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_IDLE);
    EXPECT_FALSE(icon->getIconPanel()->isVisible());

    // Not for sale: no badge; a badge that shows goes away.
    host.mode = iGMObjectHost::MODE_SELL;
    crates.process();
    icon->setNoSale(true);
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_ICON_DISAPPEARING);
    for (int i = 0; i < 3; ++i)
        crates.process();
    EXPECT_EQ(icon->getState(), cGMSellIcon::STATE_IDLE);
    EXPECT_FALSE(crates.testHover(Vector2(0, 0)));

    // Free objects never show one.
    World::TestObject well;
    SerializationManager::rekey(&well, 9);
    well.loadUIni(addIniText(u"Config/Game/Objects/well.ini", "[COMMON]\n"), u"COMMON");
    for (int i = 0; i < 3; ++i)
        well.process();
    EXPECT_EQ(well.getSellIcon()->getState(), cGMSellIcon::STATE_IDLE);
    EXPECT_TRUE(well.getSellIcon()->isNoPrice());
}

TEST_F(ObjectWidgetsTest, TheSellBadgeWaitsForItsCurves)
{
    addIniText(u"Config/Game/Shop/sh_products.ini", "[CRATES]\ncost=\"40\"\n");
    addCurves(u"Config/Curves/sell.crv", {{"show.alpha", {0, -255, 0.4f, 0}}, {"hide.alpha", {0, 0, 0.2f, -255}}});
    addIniText(cGMSellIcon::CONFIG_FILE, "[COMMON]\ncurve=\"Config/Curves/sell.crv\"\nfolder_show_icon=\"show\"\n"
                                          "folder_hide_icon=\"hide\"\n[ICON_BUILDING]\npicture=\"Game/badge.png\"\n");
    World::TestObject crates;
    SerializationManager::rekey(&crates, 5);
    crates.loadUIni(addIniText(u"Config/Game/Objects/crates.ini", "[COMMON]\n"), u"COMMON");
    cGMSellIcon* icon = crates.getSellIcon();
    host.mode = iGMObjectHost::MODE_SELL;
    gameFrame(0.1f);
    int frames = 0;
    crates.process();
    while (icon->getState() == cGMSellIcon::STATE_ICON_APPEARING && frames < 20) {
        crates.process();
        ++frames;
    }
    EXPECT_GE(frames, 3);
    EXPECT_LE(frames, 5);
    EXPECT_EQ(icon->getIconPanel()->getAlphaByte(), 255);
}

// ---------------------------------------------------------------- product arrow

TEST_F(ObjectWidgetsTest, TheArrowPointsAtAWantedProductOffTheScreen)
{
    cGMTerrain& field = makeTerrain();
    addIniText(cProductArrow::CONFIG_FILE,
               "[COMMON]\npicture_product=\"Game/badge.png\"\npicture_animal=\"Game/icon.png\"\n"
               "[ICON]\njam_tangerine=\"Game/icon.png\"\nanimal_milk=\"Game/anim.png\"\n"
               "jam_tangerine_scale=\"0.5,0.5\"\n[ARROW]\npicture=\"Game/icon.png\"\n"
               "[OFFSET]\n0=\"-20,0\"\n90=\"0,-20\"\n270=\"0,20\"\na_0=\"16,0\"\na_90=\"0,16\"\n"
               "[TRANSLATE_POLY_1]\npoly=\"0,60; 60,0\"\npoint=\"30,30\"\nangle=\"270\"\n"
               "[DIRECTED_POLY_1]\npoly_1=\"780,0; 780,700\"\nangle=\"0\"\n"
               "[DIRECTED_POLY_2]\npoly_1=\"0,498; 900,498\"\nangle=\"90\"\n");
    Fixtures::FakeTray tray(nullptr, ITEM_JAM_TANGERINE);
    field.pinChild(&tray, false);
    auto* arrow = new cProductArrow(&tray, ITEM_JAM_TANGERINE, false);
    EXPECT_EQ(arrow->getIcon()->getTextureName(0), u"Game/icon.png");
    EXPECT_EQ(arrow->getIcon()->getScale(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(arrow->getTextureName(0), u"Game/badge.png");

    const struct
    {
        Vector2 owner;
        uint32_t count, needed;
        bool shown;
        Vector2 position;
        float angle;
    } cases[] = {
        // On the screen: nothing to point at.
        {{300, 200}, 2, 1, false, {}, 0},
        // Off to the right: on the right edge, level with the centre.
        {{1200, 300}, 2, 1, true, {760, 300}, 0},
        // At the foot of the screen it is in view: nothing covers it there.
        {{400, 560}, 2, 1, false, {}, 0},
        // Below the screen.
        {{400, 700}, 2, 1, true, {400, 478}, 90},
        // Both edges are crossed: the nearer crossing wins.
        {{1000, 700}, 2, 1, true, {697, 478}, 90},
        // A fixed place for the corner.
        {{-500, -300}, 2, 1, true, {30, 50}, 270},
        // Nothing on the tray, or nothing the goal still needs.
        {{1200, 254}, 0, 1, false, {}, 0},
        {{1200, 254}, 2, 0, false, {}, 0},
    };
    for (const auto& c : cases) {
        tray.setPosition(c.owner);
        tray.count = c.count;
        host.needed[ITEM_JAM_TANGERINE] = c.needed;
        arrow->process();
        ASSERT_EQ(arrow->isVisible(), c.shown) << c.owner.x << "," << c.owner.y;
        if (!c.shown)
            continue;
        EXPECT_NEAR(arrow->getPosition().x, c.position.x, 0.05) << c.owner.x << "," << c.owner.y;
        EXPECT_NEAR(arrow->getPosition().y, c.position.y, 0.05) << c.owner.x << "," << c.owner.y;
        EXPECT_FLOAT_EQ(arrow->getArrow()->getAngle(), c.angle);
    }
    EXPECT_EQ(arrow->getArrow()->getPosition(), Vector2(0, 0));

    // An animal's arrow shows its product's icon on the animal's plate while
    // the animal is ready and off the screen.
    Fixtures::FakeAnimal goat;
    field.pinChild(&goat, false);
    goat.setPosition(Vector2(1200, 254));
    auto* goatArrow = new cProductArrow(&goat, ITEM_MILK, true);
    EXPECT_EQ(goatArrow->getIcon()->getTextureName(0), u"Game/anim.png");
    EXPECT_EQ(goatArrow->getTextureName(0), u"Game/icon.png");
    goatArrow->process();
    EXPECT_FALSE(goatArrow->isVisible());
    goat.ready = true;
    goatArrow->process();
    EXPECT_TRUE(goatArrow->isVisible());
    goat.setPosition(Vector2(790, 254));
    goatArrow->process();
    EXPECT_FALSE(goatArrow->isVisible());

    // Zoomed out, the arrow hides.
    tray.setPosition(Vector2(1200, 254));
    tray.count = 2;
    host.needed[ITEM_JAM_TANGERINE] = 1;
    field.setScale(Vector2(0.99f, 0.99f));
    arrow->process();
    EXPECT_FALSE(arrow->isVisible());
}

// The goal strip's records are relative to the strip: a way out through the
// strip takes its fixed place, one past its side slides along its line.
TEST_F(ObjectWidgetsTest, TheArrowGoesAroundTheGoalStrip)
{
    cGMTerrain& field = makeTerrain();
    addIniText(cProductArrow::CONFIG_FILE,
               "[COMMON]\npicture_product=\"Game/badge.png\"\n[ARROW]\npicture=\"Game/icon.png\"\n"
               "[OFFSET]\n0=\"-20,0\"\n90=\"0,-20\"\n"
               "[TRANSLATE_TASK]\npoly=\"-20,-10; 20,-10; 20,10; -20,10\"\npoint=\"0,40\"\nangle=\"90\"\n"
               "align_hor=\"NONE\"\nalign_ver=\"NONE\"\n"
               "[TASK]\npoly_1=\"-60,-300; -60,0\"\nangle=\"0\"\nalign_hor=\"NONE\"\nalign_ver=\"NONE\"\n"
               "[DIRECTED_POLY_1]\npoly_1=\"780,-400; 780,700\"\nangle=\"0\"\n");
    StrictGoalStripPlace strip;
    strip.on.getTaskPanelPosition = [] { return Vector2(700, 200); };
    InstalledHost<iGMGoalStripPlace> installed(&strip);
    host.needed[ITEM_JAM_TANGERINE] = 1;
    Fixtures::FakeTray tray(nullptr, ITEM_JAM_TANGERINE);
    tray.count = 1;
    field.pinChild(&tray, false);
    auto* arrow = new cProductArrow(&tray, ITEM_JAM_TANGERINE, false);

    const struct
    {
        Vector2 owner;
        Vector2 position;
        float angle;
    } cases[] = {
        // The way from the centre (400, 300) runs through the strip itself.
        {{1300, 0}, {700, 220}, 90},
        // It passes above the strip's bottom and meets the line at its side
        // before the screen's edge.
        {{1300, -200}, {620, 166.67f}, 0},
        // It passes below the strip: the edge as usual.
        {{1300, 400}, {760, 342.22f}, 0},
    };
    for (const auto& c : cases) {
        tray.setPosition(c.owner);
        arrow->process();
        ASSERT_TRUE(arrow->isVisible()) << c.owner.x << "," << c.owner.y;
        EXPECT_NEAR(arrow->getPosition().x, c.position.x, 0.05) << c.owner.x << "," << c.owner.y;
        EXPECT_NEAR(arrow->getPosition().y, c.position.y, 0.05) << c.owner.x << "," << c.owner.y;
        EXPECT_FLOAT_EQ(arrow->getArrow()->getAngle(), c.angle);
    }
}

// ---------------------------------------------------------------- interactive picture

TEST_F(ObjectWidgetsTest, TheInteractivePicturePlaysHoverClickAndAction)
{
    addIniText(u"Config/Game/Objects/pic.ini",
               "[INTERACTIVE_idle]\npicture=\"Game/anim.png\"\nanim_frame_size=\"8,8\"\nanim_frame_count=\"4\"\n"
               "[INTERACTIVE_hover]\npicture=\"Game/anim.png\"\nanim_frame_size=\"8,8\"\nanim_frame_count=\"2\"\n"
               "[INTERACTIVE_click]\npicture=\"Game/anim.png\"\nanim_frame_size=\"8,8\"\nanim_frame_count=\"4\"\n"
               "anim_looped=\"0\"\nanim_length=\"0.5\"\n"
               "[INTERACTIVE_action]\npicture=\"Game/anim.png\"\nanim_frame_size=\"8,8\"\nanim_frame_count=\"4\"\n"
               "anim_looped=\"0\"\nanim_length=\"0.5\"\n");
    World::TestObject object;
    object.loadUIni(resources->getUIni(u"Config/Game/Objects/pic.ini"), u"COMMON");
    cObjectPic* pic = object.getInteractivePicture();
    ASSERT_FALSE(pic->isStatic());
    gameFrame(0.25f);

    auto frame = [&] { pic->process(); };
    pic->setHighLight(true);
    frame();
    EXPECT_EQ(pic->getState(), cObjectPic::STATE_HOVER);
    pic->setHighLight(false);
    frame();
    EXPECT_EQ(pic->getState(), cObjectPic::STATE_IDLE);

    // A click requested in the frame the cursor arrives is not lost to the hover.
    EXPECT_EQ(object.playClickAnim(), cObjectPic::STATE_IDLE);
    pic->setHighLight(true);
    frame();
    EXPECT_EQ(pic->getState(), cObjectPic::STATE_CLICK);
    frame();
    EXPECT_EQ(pic->getState(), cObjectPic::STATE_CLICK);
    frame();
    // The click ended with nothing pending: idle-click (the idle drawing,
    // its section missing).
    EXPECT_EQ(pic->getState(), cObjectPic::STATE_IDLE_CLICK);
    EXPECT_EQ(object.playClickAnim(), cObjectPic::STATE_IDLE_CLICK);
    EXPECT_EQ(object.playActionAnim(), cObjectPic::STATE_IDLE_CLICK);
    frame();
    EXPECT_EQ(pic->getState(), cObjectPic::STATE_ACTION);
    frame();
    frame();
    EXPECT_EQ(pic->getState(), cObjectPic::STATE_IDLE);

    // A picture without an idle section shows no animation and keeps its state.
    World::TestObject plain;
    plain.loadUIni(addIniText(u"Config/Game/Objects/plain.ini", "[COMMON]\n"), u"COMMON");
    EXPECT_TRUE(plain.getInteractivePicture()->isStatic());
    plain.playClickAnim();
    plain.getInteractivePicture()->process();
    EXPECT_EQ(plain.getInteractivePicture()->getState(), cObjectPic::STATE_IDLE);
}
