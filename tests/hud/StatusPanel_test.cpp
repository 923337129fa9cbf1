// The status bar of a level on the shipped data: the money, the day and the
// goal as the play goes on, the expert mark's warning and exit, the mode
// buttons and the pause text, the shop and menu buttons, and free play.

#include "hud/EscPanel.h"
#include "hud/HudStage.h"
#include "hud/NewMark.h"
#include "hud/RatingProgress.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/ZoomButton.h"
#include "core/Input.h"
#include "shell/WindowManager.h"
#include "world/Terrain.h"
#include "ui/CheckButton.h"
#include "ui/Picture.h"
#include "ui/ProgressBar.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

namespace
{
class StatusPanelTest : public Hud::HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        tasks->getCurrentTask();
    }
    void TearDown() override
    {
        // Each panel leaves the record before it goes; the window stack last.
        panels.status = nullptr;
        status.reset();
        panels.shop = nullptr;
        shop.reset();
        panels.esc = nullptr;
        esc.reset();
        panels.windows = nullptr;
        windows.reset();
        HudStage::TearDown();
    }
    void makeStatus()
    {
        status = std::make_unique<cGMStatusPanel>(root.get());
        panels.status = status.get();
    }
    void makeShop()
    {
        shop = std::make_unique<cSHShopPanel>(root.get());
        panels.shop = shop.get();
    }

    std::unique_ptr<cWindowManager> windows;
    std::unique_ptr<cGMStatusPanel> status;
    std::unique_ptr<cSHShopPanel> shop;
    std::unique_ptr<cGMEscPanel> esc;
};
} // namespace

TEST_F(StatusPanelTest, MoneyDayAndGoalFollowThePlay)
{
    ASSERT_EQ(goal().demandedItems, (std::map<eItemType, int32_t>{{ITEM_TANGERINE, 3}, {ITEM_MILK, 1}}));
    makeStatus();
    play(0.01f);
    EXPECT_EQ(status->getCashText()->getText(), u"$ 200");
    EXPECT_EQ(status->getDayText()->getText(), u"1");
    EXPECT_EQ(status->getTaskText()->getText(), u"0 %");

    setMoney(350);
    goal().deliver(ITEM_TANGERINE);
    goal().timeLeft = goal().time * 0.25f;
    play(0.01f);
    EXPECT_EQ(status->getCashText()->getText(), u"$ 350");
    EXPECT_EQ(status->getTaskText()->getText(), u"25 %"); // one of four, in whole percent
    EXPECT_FLOAT_EQ(status->getTaskBar()->getProgress(), 0.25f);
    EXPECT_FLOAT_EQ(status->getTimerBar()->getProgress(), 0.75f);

    progress->setLevel(4);
    status->resetForLevel();
    EXPECT_EQ(status->getDayText()->getText(), u"4");
}

TEST_F(StatusPanelTest, ExpertMarkWarnsBeforeItsLimitThenGoes)
{
    goal().time = 100.0f;
    goal().timeExpert = 60.0f;
    goal().timeLeft = 100.0f;
    makeStatus();
    EXPECT_EQ(status->getExpertState(), cGMStatusPanel::EXPERT_SHOWN);
    EXPECT_TRUE(status->getExpertMark()->isVisible());
    const Vector2 mark = status->getExpertMark()->getPosition();
    EXPECT_EQ(mark, status->getTimerBar()->getEndPos(0.6f) + Vector2(0.0f, -6.0f));

    goal().timeLeft = 51.0f; // 11 s before the limit: no warning yet
    play(0.1f);
    EXPECT_EQ(status->getExpertState(), cGMStatusPanel::EXPERT_SHOWN);
    goal().timeLeft = 49.0f;
    play(0.1f);
    EXPECT_EQ(status->getExpertState(), cGMStatusPanel::EXPERT_WARNING);
    EXPECT_TRUE(playUntil(0.5f, 60, [&] { return status->getExpertState() == cGMStatusPanel::EXPERT_HIDDEN; }));
    EXPECT_FALSE(status->getExpertMark()->isVisible());

    // The next level starts with its mark; one whose limit has passed
    // already shows none.
    goal().timeLeft = 100.0f;
    status->resetForLevel();
    EXPECT_EQ(status->getExpertState(), cGMStatusPanel::EXPERT_SHOWN);
    EXPECT_TRUE(status->getExpertMark()->isVisible());
    EXPECT_FLOAT_EQ(status->getExpertMark()->getAlpha(), 1.0f);
    goal().timeLeft = 30.0f;
    status->resetForLevel();
    EXPECT_EQ(status->getExpertState(), cGMStatusPanel::EXPERT_HIDDEN);
    EXPECT_FALSE(status->getExpertMark()->isVisible());
}

TEST_F(StatusPanelTest, ModeButtonsFollowTheModeAndPauseText)
{
    makeStatus();
    const struct
    {
        int32_t mode;
        bool paused;
        bool playing;
        bool move, sell, pausedText;
    } cases[] = {
        {iGMObjectHost::MODE_MOVE, false, true, true, false, true},
        {iGMObjectHost::MODE_SELL, false, true, false, true, true},
        {iGMObjectHost::MODE_NORMAL, true, true, false, false, true},
        {iGMObjectHost::MODE_NORMAL, true, false, false, false, false}, // paused outside play: the start panel
        {iGMObjectHost::MODE_NORMAL, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.paused ? " paused" : ""));
        host.mode = c.mode;
        host.playing = c.playing;
        timer->setPaused(c.paused);
        play(0.01f);
        EXPECT_EQ(status->getMoveButton()->isChecked(), c.move);
        EXPECT_EQ(status->getSellButton()->isChecked(), c.sell);
        EXPECT_EQ(status->getPausedText()->isVisible(), c.pausedText);
        // The label stands on its tag, never on the field alone.
        EXPECT_EQ(status->getPausedBack()->isVisible(), c.pausedText);
    }
    timer->setPaused(false);

    // The move button asks for move mode; asked again, the level returns
    // to normal, and the check follows on the next frame.
    click(status->getMoveButton());
    EXPECT_EQ(host.mode, iGMObjectHost::MODE_MOVE);
    play(0.01f);
    EXPECT_TRUE(status->getMoveButton()->isChecked());
    click(status->getMoveButton());
    EXPECT_EQ(host.mode, iGMObjectHost::MODE_NORMAL);
    play(0.01f);
    EXPECT_FALSE(status->getMoveButton()->isChecked());

    click(status->getMenuButton());
    EXPECT_EQ(host.escToggles, 1);
}

TEST_F(StatusPanelTest, ShopButtonOpensAndClosesTheShop)
{
    makeStatus();
    makeShop();
    host.mode = iGMObjectHost::MODE_SELL;
    click(status->getShopButton());
    EXPECT_EQ(host.mode, iGMObjectHost::MODE_NORMAL) << "the shop ends the sell mode";
    EXPECT_TRUE(playUntil(0.05f, 100, [&] { return shop->isVisible() && shop->isReady(); }));
    EXPECT_TRUE(timer->isPaused());
    click(status->getShopButton());
    EXPECT_TRUE(playUntil(0.05f, 100, [&] { return !shop->isVisible(); }));
    EXPECT_FALSE(timer->isPaused());

    // Sell closes an open shop.
    click(status->getShopButton());
    ASSERT_TRUE(playUntil(0.05f, 100, [&] { return shop->isVisible() && shop->isReady(); }));
    click(status->getSellButton());
    EXPECT_EQ(host.mode, iGMObjectHost::MODE_SELL);
    EXPECT_TRUE(playUntil(0.05f, 100, [&] { return !shop->isVisible(); }));

    // The shop's "new" tag on the button follows the shop's new products.
    shop->setLevel(2);
    panels.updateNewMark();
    EXPECT_TRUE(status->getNewMark()->isVisible());
    shop->setLevel(1);
    panels.updateNewMark();
    EXPECT_FALSE(status->getNewMark()->isVisible());
}

TEST_F(StatusPanelTest, FreePlayHasNoClockAndNoPauseText)
{
    progress->setMode(1);
    tasks->getCurrentTask();
    makeStatus();
    host.mode = iGMObjectHost::MODE_MOVE;
    play(0.01f);
    EXPECT_FALSE(status->getTimerBar()->isVisible());
    EXPECT_FALSE(status->getClock()->isVisible());
    EXPECT_FALSE(status->getPausedText()->isVisible());
    EXPECT_EQ(status->getBack()->getTextureName(0), u"Game/Interface/Hud/status_back_freeplay.png");
}

TEST_F(StatusPanelTest, ZoomButtonSwitchesItsLook)
{
    makeStatus();
    cZoomButton* zoom = cZoomButton::getInstance();
    ASSERT_EQ(zoom, status->getZoomButton());
    EXPECT_EQ(zoom->getTextureNormal(), u"Game/Interface/Hud/btn_zoom_in.png");
    zoom->showZoomOut(true);
    EXPECT_EQ(zoom->getTextureNormal(), u"Game/Interface/Hud/btn_zoom_out.png");
    EXPECT_EQ(zoom->getTextureHover(), u"Game/Interface/Hud/btn_zoom_out_a.png");
    EXPECT_EQ(zoom->getTexturePressed(), u"Game/Interface/Hud/btn_zoom_out.png");
    EXPECT_EQ(zoom->getTextureDisabled(), u"Game/Interface/Hud/btn_zoom_out_disabled.png");
    zoom->showZoomOut(false);
    EXPECT_EQ(zoom->getTextureHover(), u"Game/Interface/Hud/btn_zoom_in_a.png");
    // Locked (the lessons keep the view), each look shows it.
    EXPECT_EQ(zoom->getTextureDisabled(), u"Game/Interface/Hud/btn_zoom_in_disabled.png");
    EXPECT_NE(zoom->getTextureDisabled(), zoom->getTextureNormal());
    EXPECT_ANY_THROW(cZoomButton second(nullptr)) << "one zoom button";
}

TEST_F(StatusPanelTest, AModalWindowClosesTheShopAndHoldsTheBar)
{
    windows = std::make_unique<cWindowManager>(root.get());
    panels.windows = windows.get();
    makeStatus();
    makeShop();
    // The level's own pause panel (its buttons take in the common ones).
    ASSERT_EQ(Fixtures::loadShippedFolders(files, *resources, {"config/Common"}), "");
    esc = std::make_unique<cGMEscPanel>(root.get());
    panels.esc = esc.get();
    click(status->getShopButton());
    ASSERT_TRUE(playUntil(0.05f, 100, [&] { return shop->isVisible() && shop->isReady(); }));

    // The pause menu opens over the level while it is in sell mode.
    host.mode = iGMObjectHost::MODE_SELL;
    windows->showWindow(esc.get(), true);
    EXPECT_FALSE(status->isEnabled());
    EXPECT_TRUE(playUntil(0.05f, 100, [&] { return !shop->isVisible(); }));
    EXPECT_TRUE(timer->isPaused()) << "the pause panel keeps the game standing";

    // Closed again: the bar takes clicks, and the sell mode ends (the
    // tutorial, which would keep it, does not run).
    ASSERT_TRUE(playUntil(0.05f, 100, [&] { return esc->isReady(); }));
    esc->disappear(false);
    EXPECT_TRUE(playUntil(0.05f, 100, [&] { return windows->isEmpty(); }));
    EXPECT_TRUE(status->isEnabled());
    EXPECT_EQ(host.mode, iGMObjectHost::MODE_NORMAL);
}

TEST_F(StatusPanelTest, ZoomByButtonWrapsAndByWheelOnlyInPlay)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Hud::DATA / "Game" / "Terrain"))
        if (entry.is_regular_file()) {
            const std::string rel = std::filesystem::relative(entry.path(), Hud::DATA).generic_string();
            files.putReal(ANSI::fromUTF8(rel), entry.path().string());
            resources->load(ANSI::fromUTF8(rel), 0);
        }
    // The terrain asks whether the cursor lies over the interface (a press
    // there starts no drag): it does not.
    host.StrictObjectHost::on.isCursorOverHud = Strict::returns(false);
    auto* terrain = new cGMTerrain(root.get(), u"Config/Game/Terrain/terrain.ini");
    makeStatus();
    const size_t steps = terrain->getZoomSteps().size();
    ASSERT_GE(steps, 2u);
    std::vector<uint32_t> seen;
    for (size_t i = 0; i < steps; ++i) {
        click(status->getZoomButton());
        seen.push_back(terrain->getZoomIndex());
    }
    EXPECT_EQ(seen.back(), 0u) << "the last step is followed by the first";
    EXPECT_EQ(seen.front(), 1u);

    // The wheel: towards the player zooms in, away zooms out; not outside
    // the play.
    cGMStatusPanel::onInputEvent(CONTROL_MOUSE_WHEEL, -120, status.get());
    EXPECT_EQ(terrain->getZoomIndex(), 1u);
    cGMStatusPanel::onInputEvent(CONTROL_MOUSE_WHEEL, 120, status.get());
    EXPECT_EQ(terrain->getZoomIndex(), 0u);
    cGMStatusPanel::onInputEvent(CONTROL_MOUSE_WHEEL, 120, status.get());
    EXPECT_EQ(terrain->getZoomIndex(), 0u);
    host.playing = false;
    cGMStatusPanel::onInputEvent(CONTROL_MOUSE_WHEEL, -120, status.get());
    EXPECT_EQ(terrain->getZoomIndex(), 0u);
}
