// The end of a day and the next one's start on the shipped data, as a player
// meets them: the win panel tells the time on the day's clock or, where the
// lessons held the clock all day, the time the player spent with the
// clock's on a line of its own, "Go on" opens the next day's start panel
// with its goods,
// the crate trophies are earned by different deliveries, and a failed day
// asks once before it goes to the map.

#include "frontend/MapScreen.h"
#include "hud/ConfirmPanel.h"
#include "hud/Counter.h"
#include "hud/EscPanel.h"
#include "hud/StartPanel.h"
#include "hud/TaskPanel.h"
#include "progression/TrophyManager.h"
#include "shell/WindowManager.h"
#include "ui/Picture.h"
#include "level/LevelStage.h"
#include "zora/Storehouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
class DayEndRoadTest : public Fixtures::LevelStage
{
protected:
    cGMStorehouse* storehouse() const
    {
        return dynamic_cast<cGMStorehouse*>(objectOfKind(OBJECT_KIND_STOREHOUSE));
    }
    // Every product the day still needs, handed to the storehouse at once.
    void deliverTheDaysGoods()
    {
        std::vector<int32_t> items;
        for (const auto& [item, count] : goal().neededItems)
            items.insert(items.end(), size_t(count), int32_t(item));
        ASSERT_NE(storehouse(), nullptr);
        storehouse()->storeItems(items);
    }
    // The goods the start panel lists, by item.
    std::map<eItemType, int> listedGoods() const
    {
        std::map<eItemType, int> listed;
        cGMTaskPanel* list = game()->getStartPanel()->getGoalList();
        if (!list->isVisible())
            return listed;
        for (cGMCounter* counter : list->getCounters())
            if (counter->isVisible() && counter->getItem() != ITEM_NONE)
                listed[counter->getItem()] = counter->getCount();
        return listed;
    }
    std::map<eItemType, int> demanded() const
    {
        return {goal().demandedItems.begin(), goal().demandedItems.end()};
    }
    bool shown(cGamePanel* panel) const { return panel->isVisible() && panel->isReady() && panel->isEnabled(); }
    // The day entered, begun from its start panel's button.
    bool startTheDay()
    {
        return frameUntil(600, [&] {
            pressIfShown(game()->getStartPanel(), game()->getStartPanel()->getStartButton());
            return game()->getState() == cGMGameLoop::STATE_PLAY;
        });
    }
    // The day's goods delivered, then its trophies passed, up to the win panel.
    bool winTheDay()
    {
        deliverTheDaysGoods();
        return frameUntil(1500, [&] {
            pressIfShown(game()->getTrophyPanel(), game()->getTrophyPanel()->getButton());
            return shown(game()->getWinPanel());
        });
    }
};
} // namespace

TEST_F(DayEndRoadTest, TheFirstDaysWinHeadsWithThePlayedTimeAndGoOnListsTheNextDaysGoods)
{
    startWithPlayer(false);
    enterLevel(1);
    ASSERT_TRUE(startTheDay());
    ASSERT_TRUE(cGMTutorialManager::getInstance()->isLevelTimerStopped()) << "the lesson holds the clock";
    // About 40 seconds of play, then the day's goods reach the storehouse.
    for (int i = 0; i < 2500; ++i)
        frame();
    EXPECT_FLOAT_EQ(goal().timeLeft, goal().time);
    cGMWinPanel* win = game()->getWinPanel();
    ASSERT_TRUE(winTheDay());
    // The headline is the time the player spent; the clock that stood
    // still has the small line, in words: a 0:00 there reads as a fault.
    EXPECT_EQ(win->getTimeText()->getText(), u"0:40");
    EXPECT_TRUE(win->getPlayedText()->isVisible());
    const WString clock = win->getPlayedText()->getText();
    EXPECT_FALSE(clock.empty());
    EXPECT_EQ(std::count_if(clock.begin(), clock.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }), 0)
        << "the clock's line shows a figure";

    press(win->getButton());
    ASSERT_TRUE(frameUntil(600, [&] { return shown(game()->getStartPanel()); }));
    EXPECT_EQ(goal().level, 2);
    ASSERT_FALSE(demanded().empty());
    EXPECT_EQ(listedGoods(), demanded()) << "the next day's start panel lists its goods";
}

// The fourth day's lessons hold the clock, then it runs for the rest of the
// day: the headline is the clock's time, which the expert mark is measured
// in, not the longer time played that read as over the expert time beside
// the expert medal.
TEST_F(DayEndRoadTest, TheFourthDaysWinHeadsWithTheClockThatRanAfterItsLessons)
{
    startWithPlayer(false);
    enterLevel(4);
    ASSERT_TRUE(startTheDay());
    cGMTutorialManager* lesson = cGMTutorialManager::getInstance();
    ASSERT_TRUE(lesson->isLevelTimerStopped()) << "the lesson holds the clock";
    // About 40 seconds of lessons, then 20 on the running clock.
    for (int i = 0; i < 2500; ++i)
        frame();
    lesson->startStep(STEP_L4_HARVEST_ALL);
    ASSERT_FALSE(lesson->isLevelTimerStopped());
    for (int i = 0; i < 1250; ++i)
        frame();
    ASSERT_NEAR(goal().time - goal().timeLeft, 20.0f, 0.5f);
    ASSERT_GT(goal().played, 59.0f);
    cGMWinPanel* win = game()->getWinPanel();
    ASSERT_TRUE(winTheDay());
    EXPECT_TRUE(win->getExpertPicture()->isVisible());
    EXPECT_EQ(win->getTimeText()->getText(), u"0:20");
    EXPECT_FALSE(win->getPlayedText()->isVisible());
}

TEST_F(DayEndRoadTest, TheSilverCrateComesWithTheFirstFruitAndTheGoldenOneWithAFullCrate)
{
    startWithPlayer();
    enterLevel(5);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMTrophyManager* trophies = cGMTrophyManager::getInstance();
    struct Delivery
    {
        std::vector<int32_t> items;
        bool silver, gold;
    };
    for (const Delivery& d : {Delivery{{ITEM_MILK}, false, false}, Delivery{{ITEM_TANGERINE}, true, false},
                              Delivery{{ITEM_TANGERINE, ITEM_CARAMBOLA, ITEM_MILK}, true, false},
                              Delivery{{ITEM_TANGERINE, ITEM_TANGERINE, ITEM_BANANA, ITEM_MELON}, true, true}}) {
        storehouse()->storeItems(d.items);
        EXPECT_EQ(trophies->earned[TROPHY_SILVER_CRATE], d.silver) << d.items.size();
        EXPECT_EQ(trophies->earned[TROPHY_GOLD_CRATE], d.gold) << d.items.size();
    }
    WString silverName, silverText, goldName, goldText;
    for (auto [trophy, name, text] : {std::tuple{TROPHY_SILVER_CRATE, &silverName, &silverText},
                                      std::tuple{TROPHY_GOLD_CRATE, &goldName, &goldText}}) {
        const cGMTrophyManager::sTrophy& t = trophies->trophies[trophy];
        trophies->getTexts(trophy, t.value, t.current, t.best, true, *name, *text);
    }
    EXPECT_NE(silverName, goldName);
    EXPECT_NE(silverText, goldText);
}

TEST_F(DayEndRoadTest, AFailedDayAsksOnceBeforeItGoesToTheMap)
{
    startWithPlayer();
    enterLevel(5);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    // The day's last seconds run out with the goods still needed.
    goal().timeLeft = 1.0f;
    cGMFailPanel* fail = game()->getFailPanel();
    ASSERT_TRUE(frameUntil(1500, [&] {
        pressIfShown(game()->getTrophyPanel(), game()->getTrophyPanel()->getButton());
        return shown(fail);
    }));
    cGMConfirmPanel* question = game()->getConfirmPanel();
    click(fail->getMapButton());
    ASSERT_TRUE(frameUntil(120, [&] { return shown(question); }));
    EXPECT_TRUE(asks(u"STRINGS_MAP"));
    click(question->getYesButton());
    int asked = 0;
    bool wasShown = true;
    ASSERT_TRUE(frameUntil(1200, [&] {
        const bool now = game() != nullptr && question->isVisible();
        if (now && !wasShown)
            ++asked;
        wasShown = now;
        if (game() == nullptr || m_loop->getPhase() != cGeneralLoop::GAME)
            return true;
        return false;
    }));
    EXPECT_EQ(asked, 0) << "the question was asked again";
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    EXPECT_EQ(m_loop->getMenuLoop()->getWindowManager()->getTopWindow(),
              static_cast<cGamePanel*>(m_loop->getMenuLoop()->getMapScreen()));
}

// Before the day begins, Escape on its start panel asks whether to go back
// to the menu: "No" returns to the panel, "Yes" leaves.
TEST_F(DayEndRoadTest, EscapeOnTheStartPanelAsksTheWayBackToTheMenu)
{
    startWithPlayer();
    openLevel(1, 0, 3);
    cGMStartPanel* start = game()->getStartPanel();
    ASSERT_TRUE(frameUntil(600, [&] { return shown(start); }));
    auto escape = [&] {
        key(SDL_SCANCODE_ESCAPE, true);
        frame();
        key(SDL_SCANCODE_ESCAPE, false);
        frame();
    };
    escape();
    ASSERT_TRUE(frameUntil(120, [&] { return shown(game()->getConfirmPanel()); }));
    EXPECT_TRUE(asks(u"STRINGS_MENU"));
    EXPECT_FALSE(game()->getEscPanel()->isVisible());
    answer(false);
    ASSERT_TRUE(frameUntil(120, [&] { return shown(start); })) << "back on the start panel";
    EXPECT_NE(game()->getState(), cGMGameLoop::STATE_PLAY);

    escape();
    answer(true);
    EXPECT_TRUE(settleIn(cGeneralLoop::MENU, 800));
}
