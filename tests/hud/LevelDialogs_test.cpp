// The level's dialogs on the shipped data, driven with the mouse as a
// player does: the start panel with the day's figures, the win panel's
// result and its roads on (through the cutscene that is due) or back, the
// fail panel's retry and map, the trophy panel's trophies one by one, the
// pause panel that stops the game and the questions of the confirm panel.

#include "core/StringUtils.h"
#include "hud/ConfirmPanel.h"
#include "hud/EffectMath.h"
#include "hud/EscPanel.h"
#include "hud/FailPanel.h"
#include "hud/Header.h"
#include "hud/NewMark.h"
#include "hud/ShopButton.h"
#include "hud/ShopTab.h"
#include "shell/GIPicture.h"
#include "shell/PictureHL.h"
#include "hud/DialogStage.h"
#include "hud/Counter.h"
#include "hud/StartPanel.h"
#include "hud/TaskPanel.h"
#include "hud/TrophyPanel.h"
#include "hud/WinPanel.h"
#include "progression/TrophyManager.h"
#include "shell/TypeNames.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "zora/Storehouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
class LevelDialogsTest : public Hud::DialogStage
{
protected:
    void SetUp() override
    {
        DialogStage::SetUp();
        windows = makeWindows();
    }

    // Shows the window and plays until it takes input.
    void open(cGamePanel* panel)
    {
        windows->showWindow(panel, true);
        ASSERT_TRUE(playUntil(0.05f, 100, [&] { return panel->isReady() && panel->isEnabled(); }));
    }
    // Clicks the control's centre, then lets a closing window go.
    void click(UI::cControl* control)
    {
        const Vector2 at = control->getAbsolutePosition();
        pressFrame(int(at.x), int(at.y));
        releaseFrame(int(at.x), int(at.y));
    }
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            play(0.05f, 0.05f);
    }
    bool called(const std::string& call) const
    {
        return std::find(host.calls.begin(), host.calls.end(), call) != host.calls.end();
    }
    static WString text(const char16_t* key) { return iStringManager::getInstance()->get(key); }
    // The state of a product's card in the shop.
    static cSHShopButton::eShopButtonState productState(const cSHShopPanel* shop, const char16_t* product)
    {
        for (const auto& [name, tab] : shop->getTabs())
            if (const cSHShopButton* button = tab->findButton(product))
                return button->getState();
        ADD_FAILURE() << "no product " << toUTF8(product);
        return cSHShopButton::LOCKED;
    }

    cWindowManager* windows = nullptr;
};
} // namespace

TEST(FormatTime, MinutesAndTwoDigitSeconds)
{
    struct Case
    {
        float seconds;
        const char16_t* text;
    };
    for (const Case& c : {Case{185.9f, u"3:05"}, Case{59.9f, u"0:59"}, Case{600.0f, u"10:00"}, Case{0.0f, u"0:00"},
                          Case{-3.0f, u"0:00"}, Case{3599.0f, u"59:59"}})
        EXPECT_EQ(Utils::formatTime(c.seconds), WString(c.text)) << c.seconds;
}

TEST_F(LevelDialogsTest, TheStartPanelShowsTheDayAndItsStartButtonLetsPlayBegin)
{
    const cGMLevelTask& goal = goalOf(1);
    auto* start = new cGMStartPanel(root.get());
    EXPECT_EQ(start->getConfig(), WString(cGMStartPanel::CONFIG));
    open(start);

    EXPECT_EQ(start->getText(cGMStartPanel::TEXT_DAY)->getText(), WString(u"1"));
    EXPECT_EQ(start->getText(cGMStartPanel::TIME_NORMAL)->getText(), Utils::formatTime(goal.time));
    EXPECT_EQ(start->getText(cGMStartPanel::TIME_EXPERT)->getText(), Utils::formatTime(goal.timeExpert));
    EXPECT_EQ(start->getText(cGMStartPanel::REWARD_NORMAL)->getText(),
              Utils::toWString(goal.reward) + u" $");
    EXPECT_EQ(start->getText(cGMStartPanel::REWARD_EXPERT)->getText(),
              Utils::toWString(goal.rewardExpert) + u" $");
    // The day's own word over the default one; the default picture.
    EXPECT_EQ(start->getLevelText()->getText(), text(u"start_text_1"));
    EXPECT_EQ(start->getLevelPicture()->getPosition(), Vector2(226, -164));
    EXPECT_TRUE(timer.paused) << "the game waits while the panel is up";
    // The goal list shows every product the day asks for, with its count.
    cGMTaskPanel* list = start->getGoalList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_LT((list->getAbsolutePosition() - start->getAbsolutePosition()).length(), 100.0f)
        << "the list stands in the middle of the panel";
    size_t shown = 0;
    for (const cGMCounter* counter : list->getCounters()) {
        if (counter->getItem() == ITEM_NONE)
            continue;
        ++shown;
        EXPECT_TRUE(counter->isVisible()) << counter->getItem();
        EXPECT_EQ(counter->getCount(), goal.getNeeded(counter->getItem())) << counter->getItem();
    }
    EXPECT_EQ(shown, goal.neededItems.size());

    click(start->getStartButton());
    settle();
    EXPECT_TRUE(start->isFinished());
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(windows->isEmpty());
    delete start;
}

// The goal list has a place for every product a goal can ask for (all the
// storehouse takes), so the longest goal of any level shows whole, and its
// counters stand apart from each other and from the day's picture, inside
// the panel.
TEST_F(LevelDialogsTest, TheGoalListShowsEveryProductTheLongestGoalCanAskFor)
{
    const auto box = [](UI::cPicture* picture) {
        const Vector2 half = picture->getSpriteSize() * picture->getAbsoluteScale() * 0.5f;
        const Vector2 at = picture->getAbsolutePosition();
        return std::pair{at - half, at + half};
    };
    const auto overlap = [](const std::pair<Vector2, Vector2>& a, const std::pair<Vector2, Vector2>& b) {
        return a.first.x < b.second.x && b.first.x < a.second.x && a.first.y < b.second.y && b.first.y < a.second.y;
    };
    const auto check = [&](const cGMLevelTask& goal, const char* what) {
        SCOPED_TRACE(what);
        auto* start = new cGMStartPanel(root.get());
        open(start);
        std::vector<std::pair<Vector2, Vector2>> boxes;
        size_t shown = 0;
        for (const cGMCounter* counter : start->getGoalList()->getCounters()) {
            if (counter->getItem() == ITEM_NONE)
                continue;
            ++shown;
            EXPECT_EQ(counter->getCount(), goal.getNeeded(counter->getItem())) << counter->getItem();
            boxes.push_back(box(counter->getBackground()));
        }
        EXPECT_EQ(shown, goal.neededItems.size());
        const Vector2 centre = start->getAbsolutePosition();
        const auto picture = box(start->getLevelPicture()->getPicture());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].first.x, centre.x - 300.0f) << i;
            EXPECT_LE(boxes[i].second.x, centre.x + 300.0f) << i;
            EXPECT_FALSE(overlap(boxes[i], picture)) << "counter " << i << " covers the day's picture";
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(boxes[i], boxes[j])) << "counters " << j << " and " << i;
        }
        click(start->getStartButton());
        settle();
        ASSERT_TRUE(windows->isEmpty());
        delete start;
    };
    for (int level = 1; level <= goals->getLevelCount(); ++level)
        check(goalOf(level), ("level " + std::to_string(level)).c_str());

    cGMLevelTask& longest = goalOf(goals->getLevelCount());
    longest.neededItems.clear();
    for (int item = ITEM_NONE; item <= ITEM_WOOD; ++item)
        if (cGMStorehouse::isProduct(item))
            longest.neededItems[static_cast<eItemType>(item)] = 2;
    check(longest, "every product");
}

// The day's picture on the start panel, when it shows a product, shows one
// the day asks for, on every day of both modes.
TEST_F(LevelDialogsTest, EveryDaysStartPictureShowsOnlyAGoodTheDayAsksFor)
{
    const std::u16string prefix = u"Game/Items/icon_", suffix = u".png";
    for (int mode : {0, 1}) {
        progress->setMode(mode);
        goals->getCurrentTask();
        auto* start = new cGMStartPanel(root.get());
        const int levels = goals->getLevelCount();
        ASSERT_GT(levels, 0);
        for (int level = 1; level <= levels; ++level) {
            progress->setLevel(level);
            const cGMLevelTask& goal = *goals->getCurrentTask();
            start->showLevelInfo();
            const WString picture = start->getLevelPicture()->getTextureName(0);
            if (picture.rfind(prefix, 0) != 0 || !picture.ends_with(suffix))
                continue;
            const eItemType item =
                cGMTypeNames::getItemType(picture.substr(prefix.size(), picture.size() - prefix.size() - suffix.size()));
            if (cGMStorehouse::isProduct(item)) {
                EXPECT_GT(goal.getNeeded(item), 0) << (mode == 0 ? "day " : "free day ") << level << ": "
                                                   << toUTF8(picture).c_str();
            }
        }
        delete start;
    }
}

// The start panel tells the level's shop the day, and the status panel's
// new mark follows the products new on that day.
TEST_F(LevelDialogsTest, TheStartPanelGivesTheShopItsDayAndTheStatusPanelItsNewMark)
{
    cSHShopPanel* shop = makeShop();
    cGMStatusPanel* status = makeStatus();
    ASSERT_EQ(goals->getUnlockLevel(u"BAG_TANGERINE"), 1u);
    ASSERT_EQ(goals->getUnlockLevel(u"BAG_YAVAN_APPLE"), 2u);
    const auto state = [&](const char16_t* product) { return productState(shop, product); };
    EXPECT_EQ(state(u"BAG_TANGERINE"), cSHShopButton::LOCKED) << "a shop knows no day before the panel";

    goalOf(1);
    auto* first = new cGMStartPanel(root.get());
    open(first);
    EXPECT_NE(state(u"BAG_TANGERINE"), cSHShopButton::LOCKED);
    EXPECT_EQ(state(u"BAG_YAVAN_APPLE"), cSHShopButton::LOCKED);
    EXPECT_FALSE(status->getNewMark()->isVisible()) << "day 1 brings nothing new";
    first->disappear(false);
    settle();
    delete first;

    goalOf(2);
    auto* second = new cGMStartPanel(root.get());
    open(second);
    EXPECT_NE(state(u"BAG_YAVAN_APPLE"), cSHShopButton::LOCKED);
    EXPECT_TRUE(shop->hasNewProducts());
    EXPECT_TRUE(status->getNewMark()->isVisible()) << "day 2's seeds are new";
    delete second;
}

TEST_F(LevelDialogsTest, InFreePlayTheStartPanelHasItsOwnFileAndPlaces)
{
    cSHShopPanel* shop = makeShop();
    cGMStatusPanel* status = makeStatus();
    progress->setMode(1);
    goals->getCurrentTask();
    ASSERT_EQ(productState(shop, u"BAG_TANGERINE"), cSHShopButton::LOCKED);
    auto* start = new cGMStartPanel(root.get());
    EXPECT_EQ(start->getConfig(), WString(cGMStartPanel::CONFIG_FREEPLAY));
    open(start);
    EXPECT_EQ(start->getLevelPicture()->getPosition(), Vector2(226, -160));
    EXPECT_EQ(start->getLevelText()->getPosition(), Vector2(0, 140)) << "no free-play place given: it stays";
    EXPECT_NE(productState(shop, u"BAG_TANGERINE"), cSHShopButton::LOCKED) << "the shop took the free day";
    EXPECT_EQ(status->getNewMark()->isVisible(), shop->hasNewProducts());
    delete start;
}

// The free-play files take in the campaign's panels section by section and
// name their own titles: each panel wears its own title alone, and the
// campaign's parts once (no part of the campaign's file is built twice
// under the free-play one, a lamp or a sparkle doubled at another phase).
TEST_F(LevelDialogsTest, FreePlaysPanelsWearTheirOwnTitleAloneAndTheCampaignsPartsOnce)
{
    struct Shape
    {
        std::vector<WString> titles; // the texts of the header
        int texts = 0;
        int pictures = 0;
    };
    struct Walk
    {
        static void count(const cComponent* component, Shape& shape)
        {
            for (cComponent* child : component->getOwned()) {
                if (dynamic_cast<UI::cText*>(child) != nullptr) {
                    ++shape.texts; // its letters are its own
                    continue;
                }
                if (dynamic_cast<UI::cPicture*>(child) != nullptr)
                    ++shape.pictures;
                count(child, shape);
            }
        }
    };
    auto shapeOf = [](cDialogWindow* window) {
        Shape shape;
        for (cComponent* child : window->getHeader()->getOwned())
            if (auto* title = dynamic_cast<UI::cText*>(child))
                shape.titles.push_back(title->getText());
        Walk::count(window, shape);
        return shape;
    };
    Shape start[2], win[2];
    for (int mode : {0, 1}) {
        progress->setMode(mode);
        goals->getCurrentTask();
        auto* startPanel = new cGMStartPanel(root.get());
        start[mode] = shapeOf(startPanel);
        delete startPanel;
        auto* winPanel = new cGMWinPanel(root.get());
        win[mode] = shapeOf(winPanel);
        delete winPanel;
    }
    EXPECT_EQ(start[0].titles, std::vector<WString>{text(u"start_title")});
    EXPECT_EQ(start[1].titles, std::vector<WString>{text(u"start_title_freeplay")});
    EXPECT_EQ(win[0].titles, std::vector<WString>{text(u"win_title")});
    EXPECT_EQ(win[1].titles, std::vector<WString>{text(u"win_title_freeplay")});
    EXPECT_EQ(start[1].texts, start[0].texts);
    EXPECT_EQ(start[1].pictures, start[0].pictures);
    EXPECT_EQ(win[1].texts, win[0].texts);
    EXPECT_EQ(win[1].pictures, win[0].pictures);
}

TEST_F(LevelDialogsTest, TheWinPanelShowsTheExpertRewardOnlyWithinTheExpertTime)
{
    struct Case
    {
        bool clockRan; // false: the lessons held the clock all day
        float spare;   // seconds left over the expert limit, when it ran
        bool expert;
        float held;    // seconds played while the lessons held the clock
    };
    auto* win = new cGMWinPanel(root.get());
    for (const Case& c : {Case{true, 1.0f, true, 0.0f}, Case{true, -1.0f, false, 214.5f},
                          Case{true, 1.0f, true, 214.5f}, Case{false, 0.0f, true, 214.5f}}) {
        SCOPED_TRACE(c.held);
        cGMLevelTask& goal = goalOf(1);
        goal.timeLeft = c.clockRan ? goal.time - goal.timeExpert + c.spare : goal.time;
        goal.played = goal.time - goal.timeLeft + c.held;
        open(win);
        EXPECT_EQ(win->getExpertPicture()->isVisible(), c.expert);
        EXPECT_EQ(win->getRewardText()->getText(),
                  u"$ " + Utils::toWString(c.expert ? goal.rewardExpert : goal.reward));
        // The time taken is the clock's, which the expert mark is measured
        // in; only where the lessons held it all day is it the time the
        // player spent, with a small line that says the clock stood still.
        const float shown = c.clockRan ? goal.time - goal.timeLeft : goal.played;
        EXPECT_EQ(win->getTimeText()->getText(), Utils::formatTime(static_cast<float>(static_cast<int>(shown))));
        EXPECT_EQ(win->getPlayedText()->isVisible(), !c.clockRan);
        if (!c.clockRan) {
            EXPECT_EQ(win->getPlayedText()->getText(), text(u"win_clock"));
        }
        EXPECT_EQ(win->getDayText()->getText(), Utils::stringReplaceAll(text(u"win_day"), u"{1}", u"1"));
        EXPECT_EQ(win->getInfoText()->getText(), text(u"win_text_1"));
        win->disappear(false);
        settle();
    }
    delete win;
}

TEST_F(LevelDialogsTest, TheWinPanelsButtonGoesOnThroughTheCutsceneThatIsDue)
{
    struct Case
    {
        int level;
        bool last;
        bool camera;
        int cutscene; // 0: the panel only closes
    };
    // Level 3 is followed by level 4's story scene (2); level 1's next day
    // has none; the last level always leads to the final scene (5).
    const int last = goals->getLevelCount();
    for (const Case& c : {Case{3, false, true, 2}, Case{1, false, false, 0}, Case{last, true, false, 5}}) {
        host.calls.clear();
        progress->setCutscene(1);
        goalOf(c.level);
        host.lastLevel = c.last;
        auto* win = new cGMWinPanel(root.get());
        open(win);
        EXPECT_EQ(win->getCameraPicture()->isVisible(), c.camera) << c.level;
        // The level machine has moved the player on to the next day, if any.
        progress->setLevel(c.last ? c.level : c.level + 1);
        click(win->getButton());
        settle();
        EXPECT_TRUE(win->isFinished()) << c.level;
        if (c.cutscene == 0) {
            EXPECT_FALSE(called("leave 3")) << c.level;
            EXPECT_EQ(progress->getColumn(0).cutscene, 1);
        } else {
            EXPECT_TRUE(called("leave 3")) << c.level;
            EXPECT_EQ(progress->getColumn(0).cutscene, c.cutscene) << c.level;
        }
        delete win;
    }
}

TEST_F(LevelDialogsTest, ReplayAndTheFailPanelsRoadsGoThroughTheLevel)
{
    goalOf(2);
    auto* win = new cGMWinPanel(root.get());
    open(win);
    click(win->getRestartButton());
    EXPECT_TRUE(called("confirm replay"));
    EXPECT_TRUE(win->isVisible()) << "the question decides";
    win->disappear(false);
    settle();

    auto* fail = new cGMFailPanel(root.get());
    open(fail);
    click(fail->getMapButton());
    EXPECT_TRUE(called("confirm map"));
    goals->runningGoal().timeLeft = 0.0f;
    click(fail->getButton());
    settle();
    EXPECT_TRUE(called("leave level"));
    EXPECT_TRUE(fail->isFinished());
    EXPECT_FLOAT_EQ(goals->getCurrentGoal().timeLeft, goals->getCurrentGoal().time) << "the goal starts afresh";
    delete win;
    delete fail;
}

TEST_F(LevelDialogsTest, ThreeNewTrophiesTakeThreeClicksToShowAndAFourthToGoOn)
{
    cGMTrophyManager trophies(root.get());
    trophies.newlyEarned = {TROPHY_NOVICE, TROPHY_APPRENTICE, TROPHY_CHAIN_MAKER};
    auto* panel = new cGMTrophyPanel(root.get());
    panel->takeNewTrophies();
    ASSERT_EQ(panel->getTrophyCount(), 3u);
    open(panel);
    ASSERT_EQ(panel->getTrophyCount(), 2u) << "the first is on show";
    std::vector<WString> shown = {panel->getNameText()->getText()};
    EXPECT_EQ(panel->getTrophyPicture()->getTextureName(0), WString(u"Trophy/trophy_novice_on.png"));
    for (int i = 0; i < 2; ++i) {
        click(panel->getButton());
        shown.push_back(panel->getNameText()->getText());
    }
    EXPECT_EQ(shown, (std::vector<WString>{text(u"trophy_novice_name"), text(u"trophy_apprentice_name"),
                                           text(u"trophy_chain_maker_name")}));
    EXPECT_FALSE(called("end panel"));
    // A visit to the trophy room opens it over the panel.
    loadFile("config/Menu/screen_trophy.ini");
    loadFolder("Trophy");
    click(panel->getRoomButton());
    ASSERT_NE(panel->getTrophyRoom(), nullptr);
    EXPECT_EQ(windows->getTopWindow(), panel->getTrophyRoom());
    settle();
    panel->getTrophyRoom()->disappear(false);
    settle();
    EXPECT_EQ(windows->getTopWindow(), panel);
    click(panel->getButton());
    settle();
    EXPECT_TRUE(called("end panel"));
    EXPECT_TRUE(panel->isFinished());
    delete panel;
}

TEST_F(LevelDialogsTest, ACheatFilledTrophyListStaysUntilThePanelIsHidden)
{
    cGMTrophyManager trophies(root.get());
    trophies.newlyEarned = {TROPHY_NOVICE};
    auto* panel = new cGMTrophyPanel(root.get());
    panel->showDebugTrophy();
    panel->takeNewTrophies();
    EXPECT_EQ(panel->getTrophies(), std::list<int>{cGMTrophyPanel::getBrowseIndex()});
    open(panel);
    click(panel->getButton());
    settle();
    panel->takeNewTrophies();
    EXPECT_EQ(panel->getTrophies(), std::list<int>{TROPHY_NOVICE});
    delete panel;
}

TEST_F(LevelDialogsTest, ThePausePanelStopsTheGameAndOffersItsWaysOut)
{
    auto* pause = new cGMEscPanel(root.get());
    open(pause);
    EXPECT_TRUE(timer.paused);
    click(pause->getButton(cGMEscPanel::MENU));
    click(pause->getButton(cGMEscPanel::MAP));
    click(pause->getButton(cGMEscPanel::RESTART));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"confirm menu", "confirm map", "confirm restart"}));
    EXPECT_TRUE(pause->isVisible());
    click(pause->getButton(cGMEscPanel::RESUME));
    settle();
    EXPECT_FALSE(pause->isVisible());
    EXPECT_FALSE(timer.paused);

    // Placing a bought object keeps the game paused after the panel.
    host.placing = true;
    timer.paused = true;
    open(pause);
    click(pause->getButton(cGMEscPanel::RESUME));
    settle();
    EXPECT_TRUE(timer.paused);
    delete pause;
}

TEST_F(LevelDialogsTest, TheConfirmPanelAsksWithTheQuestionsTextsAndRunsTheCallersDelegates)
{
    auto* confirm = new cGMConfirmPanel(root.get());
    struct Calls
    {
        int yes = 0;
        int no = 0;
        void onYes() { ++yes; }
        void onNo() { ++no; }
    } calls;
    confirm->getYesEvent().add(new MethodDelegate0<Calls, void>(&calls, &Calls::onYes));
    confirm->getNoEvent().add(new MethodDelegate0<Calls, void>(&calls, &Calls::onNo));

    // A question without button texts shows the buttons' own.
    confirm->loadStrings(u"STRINGS_MENU");
    EXPECT_EQ(confirm->getTitle()->getText(), text(u"confirm_menu_title"));
    EXPECT_EQ(confirm->getMessage()->getText(), text(u"confirm_menu_message"));
    EXPECT_EQ(confirm->getYesButton()->getText(), text(u"button_yes"));
    EXPECT_EQ(confirm->getNoButton()->getText(), text(u"button_no"));
    open(confirm);
    click(confirm->getNoButton());
    settle();
    EXPECT_EQ(calls.no, 1);
    EXPECT_EQ(calls.yes, 0);
    EXPECT_TRUE(confirm->isFinished());

    // Ok runs the yes delegates, as Yes does.
    confirm->loadStrings(u"STRINGS_SKIP_TUTORIAL");
    EXPECT_EQ(confirm->getYesButton()->getText(), text(u"confirm_skip_tutorial_yes"));
    confirm->getYesButton()->hide();
    confirm->getNoButton()->hide();
    open(confirm);
    click(confirm->getOkButton());
    settle();
    EXPECT_EQ(calls.yes, 1);
    EXPECT_EQ(calls.no, 1);
    delete confirm;
}
