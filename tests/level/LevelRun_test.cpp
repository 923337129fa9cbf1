// One level loop playing level after level on the shipped data: what each
// level start sets anew (nights, the level's trophies), how the end of play
// is decided and recorded, what a level closed after its result keeps for
// the menu's continue, and the ripening cheat on a planted farm.

#include "core/Convert.h"
#include "core/FileManager.h"
#include "frontend/TrophyScreen.h"
#include "progression/TrophyManager.h"
#include "shell/Statistics.h"
#include "shell/WindowManager.h"
#include "workers/Character.h"
#include "workers/CharacterHands.h"
#include "workers/WaypointManager.h"
#include "level/LevelStage.h"
#include "level/LevelWorld.h"
#include "world/Overlay.h"
#include "zora/Plant.h"
#include "zora/Soil.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
class LevelRunTest : public Fixtures::LevelStage
{
protected:
    // The program with statistics reports on, a player who skipped the
    // lessons, on the menu.
    void begin()
    {
        startEngine();
        set(u"Game", u"show_logo", u"0");
        set(u"Statistics", u"use", u"1");
        startLoop();
        prefs()->currentUser = prefs()->addUser(u"Ann");
        prefs()->set(cGMTutorialManager::KEY_SKIPPED, WString(u"1"));
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    }
    // A new game of the campaign, in play on level 1.
    void playFirstLevel()
    {
        ASSERT_NO_FATAL_FAILURE(begin());
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    }
    // The program closed as its window closes, and started again on the
    // same home: the player is remembered.
    void restart()
    {
        stop();
        start();
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 1500));
    }
    cGMTrophyManager* trophies() const { return cGMTrophyManager::getInstance(); }
    cGMOverlay* overlay() const { return game()->getOverlay(); }
    WString trophyName(eTrophyType trophy) const
    {
        WString name, description;
        trophies()->getTexts(trophy, 0, 0, 0, true, name, description);
        return name;
    }
    // Runs frames until the loop is in the state, pressing on the way the
    // buttons a player going on presses; returns the names the trophy panel
    // showed, in turn.
    std::vector<WString> trophiesShownUntil(int32_t state, int frames = 600)
    {
        std::vector<WString> shown;
        const bool reached = frameUntil(frames, [&] {
            cGMGameLoop* loop = game();
            if (loop == nullptr)
                return false;
            if (loop->getState() == state)
                return true;
            cGMTrophyPanel* panel = loop->getTrophyPanel();
            if (panel->isVisible() && panel->isReady() && panel->isEnabled()) {
                shown.push_back(panel->getNameText()->getText());
                press(panel->getButton());
            }
            pressIfShown(loop->getStartPanel(), loop->getStartPanel()->getStartButton());
            pressIfShown(loop->getWinPanel(), loop->getWinPanel()->getButton());
            return false;
        });
        EXPECT_TRUE(reached) << "state " << state << ", in " << (game() != nullptr ? game()->getState() : -1);
        return shown;
    }
    // The goal finished by the cheat (with a second left, or the whole day
    // for the expert one), then frames until the state as trophiesShownUntil.
    std::vector<WString> finishUntil(int32_t state, bool expert = false)
    {
        if (expert)
            game()->cheatFinishExpert();
        else
            game()->cheatCompleteTask();
        EXPECT_TRUE(frameUntil(60, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
        return trophiesShownUntil(state);
    }
    // The level loop's own trophy rooms among its children.
    size_t trophyRooms() const
    {
        struct Children : cComponent
        {
            using cComponent::getChildren;
        };
        size_t count = 0;
        for (cComponent* child : (game()->*(&Children::getChildren))())
            count += dynamic_cast<cTrophyScreen*>(child) != nullptr ? 1 : 0;
        return count;
    }
    // The last line of the player's statistics report.
    std::string lastReportLine() const
    {
        cStatistics* statistics = m_loop->getStatistics();
        if (statistics == nullptr || statistics->getReportFile().empty())
            return {};
        iFileManager* files = iFileManager::getInstance();
        const std::string text = readText(toUTF8(files->resolvePath(statistics->getReportFile() + u".txt")));
        const size_t end = text.find_last_not_of('\n');
        if (end == std::string::npos)
            return {};
        const size_t start = text.rfind('\n', end);
        return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
    }
    // The stored result of a level of the campaign: completed, expert.
    std::vector<uint8_t> levelResult(int level) const
    {
        const WString key = u"TASK_" + Utils::toWString(static_cast<unsigned>(level));
        std::vector<uint8_t> chunk(2, 0);
        if (!prefs()->hasKey(key))
            return {};
        prefs()->get(key, chunk.data(), 2);
        return chunk;
    }
    cGMCharacter* farmer() const { return dynamic_cast<cGMCharacter*>(game()->getObjectManager()->getCharacter()); }
    bool farmerDone(int frames = 3000)
    {
        return frameUntil(frames, [&] {
            return game()->getWaypointManager()->countWaypoints(farmer()) == 0 && farmer()->isIdle();
        });
    }
};

// Free play from its first level: the same loop goes on to level 2 (a day
// level) and level 3 (the first with nights). Each level start sets the
// night anew, so level 3's clock runs into its night; the night that starts
// clears the NIGHT_HARVESTER count a night cut short by its level's end had
// left, and each level's start snapshot is of that level.
TEST_F(LevelRunTest, EachLevelStartSetsItsNightInsideOneLoop)
{
    begin();
    enterLevel(1, 1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMGameLoop* loop = game();
    cGMLevelTaskManager* goals = loop->getLevelTaskManager();
    ASSERT_EQ(goals->getNight(1), 0u);
    ASSERT_EQ(goals->getNight(2), 0u);
    ASSERT_NE(goals->getNight(3), 0u);
    EXPECT_FALSE(overlay()->isNightLevel());

    for (int next : {2, 3}) {
        SCOPED_TRACE(next);
        finishUntil(cGMGameLoop::STATE_PLAY);
        ASSERT_EQ(game(), loop) << "one loop plays the levels";
        ASSERT_EQ(goal().level, next);
        EXPECT_EQ(overlay()->isNightLevel(), goals->getNight(next) != 0);
        EXPECT_EQ(snapshotLevel(u"TASK_START_F_" + Utils::toWString(static_cast<unsigned>(next))), next);
    }

    // Level 3's day runs on to its night.
    ASSERT_FALSE(overlay()->isNight());
    const float before = overlay()->getTime();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_GT(overlay()->getTime(), before) << "the day's clock runs on a night level";
    trophies()->trophies[TROPHY_NIGHT_HARVESTER].current = 3;
    overlay()->setTime(overlay()->getPhaseLength() - 0.05f);
    ASSERT_TRUE(frameUntil(60, [&] { return overlay()->isNight(); }));
    EXPECT_TRUE(trophies()->nightFlag);
    EXPECT_EQ(trophies()->trophies[TROPHY_NIGHT_HARVESTER].current, 0) << "a new night counts from nothing";
}

// Three wins in a row in one loop: the trophies the end of a level settles
// (RUNNING_FARMER at the first quick finish, NOVICE at the third win) reach
// the trophy panel of the level that earned them, and a level that earns
// nothing shows none. The panel's room is the level's one trophy room.
TEST_F(LevelRunTest, LevelEndTrophiesReachThePanelOfTheirLevel)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    EXPECT_EQ(trophyRooms(), 0u) << "no room is built before it is visited";

    // A finish with a second left: a quick one.
    ASSERT_TRUE(finishUntil(cGMGameLoop::STATE_TROPHIES).empty());
    cGMTrophyPanel* panel = game()->getTrophyPanel();
    ASSERT_TRUE(frameUntil(60, [&] { return panel->isVisible() && panel->isReady() && panel->isEnabled(); }));
    EXPECT_EQ(panel->getNameText()->getText(), trophyName(TROPHY_RUNNING_FARMER));
    press(panel->getRoomButton());
    ASSERT_NE(panel->getTrophyRoom(), nullptr);
    EXPECT_EQ(game()->getWindowManager()->getTopWindow(), panel->getTrophyRoom());
    EXPECT_EQ(trophyRooms(), 1u);
    auto* room = dynamic_cast<cTrophyScreen*>(panel->getTrophyRoom());
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(frameUntil(120, [&] { return room->isReady() && room->isEnabled(); }));
    press(room->getCloseButton());
    ASSERT_TRUE(frameUntil(120, [&] { return !room->isVisible(); })) << "the room closes back to the panel";
    press(panel->getButton());
    trophiesShownUntil(cGMGameLoop::STATE_PLAY);
    EXPECT_EQ(goal().level, 2);
    EXPECT_TRUE(game()->getWindowManager()->isEmpty()) << "the closed trophy panel holds no window open";

    EXPECT_EQ(finishUntil(cGMGameLoop::STATE_PLAY), std::vector<WString>{}) << "nothing new on the second win";
    EXPECT_EQ(goal().level, 3);
    EXPECT_TRUE(trophies()->newlyEarned.empty()) << "the level's list starts empty";

    // (A cutscene follows level 3's win panel.)
    EXPECT_EQ(finishUntil(cGMGameLoop::STATE_PANEL), std::vector<WString>{trophyName(TROPHY_NOVICE)});
    EXPECT_TRUE(trophies()->earned[TROPHY_NOVICE]);
}

// A level closed with its result decided: a won one, closed on its result,
// its trophies or its win panel, goes on at the next level with its reward
// paid once; a failed one, left by the map, starts again with a whole day.
TEST_F(LevelRunTest, AClosedLevelKeepsWhatItsResultLeft)
{
    struct sRow
    {
        const char* name;
        int32_t closedIn;
    };
    const sRow rows[] = {
        {"won, closed on the result", cGMGameLoop::STATE_RESULT},
        {"won, closed on the trophies", cGMGameLoop::STATE_TROPHIES},
        {"won, closed on the win panel", cGMGameLoop::STATE_PANEL},
    };
    begin();
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Level 1 won in its full day (no trophy for speed), on to level 2.
        enterLevel(1);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        finishUntil(cGMGameLoop::STATE_PLAY, true);
        ASSERT_EQ(goal().level, 2);
        // Level 2 won with a second left earns a trophy to show.
        trophies()->earned[TROPHY_RUNNING_FARMER] = false;
        const int paid = progress()->money[0] + goal().reward;
        finishUntil(row.closedIn);
        ASSERT_EQ(game()->getResult(), cGMGameLoop::RESULT_WON);
        EXPECT_EQ(progress()->money[0], paid);
        restart();

        EXPECT_EQ(progress()->level[0], 3);
        EXPECT_EQ(levelResult(2).at(0), 1) << "the map shows level 2 finished";
        enterLevel(progress()->level[0], 0, 2);
        ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
        EXPECT_EQ(goal().level, 3);
        EXPECT_FALSE(goal().neededItems.empty());
        EXPECT_EQ(goal().timeLeft, goal().time);
        EXPECT_EQ(progress()->money[0], paid) << "the reward is paid once";
        game()->confirmMenu();
        answer(true);
        ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    }

    SCOPED_TRACE("failed, left by the map");
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    finishUntil(cGMGameLoop::STATE_PLAY, true);
    ASSERT_EQ(goal().level, 2);
    goal().timeLeft = 0.0f;
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PANEL));
    ASSERT_EQ(game()->getResult(), cGMGameLoop::RESULT_FAILED);
    ASSERT_TRUE(frameUntil(120, [&] { return game()->getFailPanel()->isVisible() && game()->getFailPanel()->isReady(); }));
    game()->confirmMap();
    answer(true);
    ASSERT_TRUE(settleIn(cGeneralLoop::MENU, 800));
    EXPECT_FALSE(prefs()->hasKey(u"TASK_CURRENT")) << "no snapshot of a lost day";
    enterLevel(2, 0, 2);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    EXPECT_EQ(goal().level, 2);
    EXPECT_EQ(goal().timeLeft, goal().time);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(game()->getState(), cGMGameLoop::STATE_PLAY) << "the level is played, not failed at once";
}

// A balance at the top of the range (an edited save) takes a reward without
// wrapping round into debt.
TEST_F(LevelRunTest, ARewardOnTheMostMoneyStaysAtTheMost)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    ASSERT_GT(goal().reward, 0);
    progress()->money[0] = std::numeric_limits<int>::max();
    finishUntil(cGMGameLoop::STATE_TROPHIES);
    ASSERT_EQ(game()->getResult(), cGMGameLoop::RESULT_WON);
    EXPECT_EQ(progress()->money[0], std::numeric_limits<int>::max());
}

// The day ends while the farmer carries the last products to the
// storehouse: the end waits for him, his store meets the goal, and the level
// is won once, everywhere: the win and its reward, the result on the map and
// the statistics line.
TEST_F(LevelRunTest, TheLastStoreAfterTheDayEndsWinsTheLevelAndRecordsIt)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* storehouse = objectOfKind(OBJECT_KIND_STOREHOUSE);
    ASSERT_NE(storehouse, nullptr);
    ASSERT_NE(farmer(), nullptr);
    ASSERT_TRUE(levelResult(1).empty());

    // The farmer holds a crate with the last tangerines the goal needs.
    cGMCharacterHands* hands = &farmer()->iGMWorker::getHands();
    hands->addItem(ITEM_CRATE);
    hands->addItem(ITEM_TANGERINE);
    hands->addItem(ITEM_TANGERINE);
    ASSERT_EQ(hands->countItems(ITEM_TANGERINE), 2u);
    goal().neededItems = {{ITEM_TANGERINE, 2}};
    const int paid = progress()->money[0] + goal().reward;
    const std::string day = std::to_string(static_cast<long long>(goal().time));
    const std::string reward = std::to_string(goal().reward);

    ASSERT_TRUE(clickObject(storehouse));
    ASSERT_TRUE(frameUntil(1500, [&] { return game()->world().isFarmerStoring(); }));
    goal().timeLeft = 0.0f;
    frame();
    EXPECT_EQ(game()->getState(), cGMGameLoop::STATE_PLAY) << "the store is waited for";
    ASSERT_TRUE(frameUntil(1500, [&] { return game()->getState() != cGMGameLoop::STATE_PLAY; }));
    EXPECT_TRUE(goal().neededItems.empty());
    EXPECT_EQ(game()->getResult(), cGMGameLoop::RESULT_WON);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_RESULT, 300));
    EXPECT_EQ(playing(u"WIN"), 1u);
    EXPECT_EQ(playing(u"FAIL"), 0u);
    EXPECT_EQ(progress()->money[0], paid);
    EXPECT_EQ(levelResult(1), (std::vector<uint8_t>{1, 0})) << "completed, not expert";
    const std::string line = lastReportLine();
    EXPECT_EQ(line.rfind("1\t", 0), 0u) << line;
    EXPECT_NE(line.find("\tComplete"), std::string::npos) << line;
    EXPECT_EQ(line.find("Fail"), std::string::npos) << line;
    // The goal's figures come from the level: the day's length in seconds
    // and the reward.
    std::vector<std::string> columns;
    for (size_t start = 0, tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        columns.push_back(line.substr(start, tab - start));
    ASSERT_GE(columns.size(), 11u) << line;
    EXPECT_EQ(columns[6], day) << line;
    EXPECT_EQ(columns[10], reward) << line;
}

// The ripening cheat ("G") ripens every growing plant on the field: the
// tangerines just sown in both beds can be harvested at once.
TEST_F(LevelRunTest, TheRipeningCheatRipensEveryGrowingPlant)
{
    ASSERT_NO_FATAL_FAILURE(playFirstLevel());
    iGMTerrainObject* bag = objectOfType(OBJECT_TYPE_BAG_TANGERINE);
    ASSERT_NE(bag, nullptr);
    std::vector<cGMSoil*> beds;
    for (size_t n = 0; auto* bed = dynamic_cast<cGMSoil*>(objectOfKind(OBJECT_KIND_SOIL, n)); ++n) {
        if (bed->getPlant() == nullptr && beds.size() < 2)
            beds.push_back(bed);
    }
    ASSERT_EQ(beds.size(), 2u);
    for (cGMSoil* bed : beds) {
        ASSERT_TRUE(clickObject(bag));
        ASSERT_TRUE(clickObject(bed));
        ASSERT_TRUE(farmerDone());
        ASSERT_NE(bed->getPlant(), nullptr);
        ASSERT_NE(bed->getPlant()->getState(), cGMPlant::RIPE);
    }

    // What the top loop's "G" asks of the level.
    game()->cheatRipenPlants();
    frame();
    for (cGMSoil* bed : beds) {
        EXPECT_EQ(bed->getPlant()->getState(), cGMPlant::RIPE);
        EXPECT_TRUE(bed->getPlant()->hasItem());
    }
    for (iGMTerrainObject* plant : game()->getObjectManager()->getPlants())
        EXPECT_EQ(dynamic_cast<cGMPlant*>(plant)->getState(), cGMPlant::RIPE);
}
} // namespace
