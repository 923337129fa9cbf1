// The goal tables: levels from the rows of "Tasks" whatever their numbers
// say, the columns and unlocks of "Unlock", lookups outside the tables, the
// two game modes, tables that are broken, and the random selector the
// level's managers draw from.

#include "core/Math.h"
#include "progression/ProgressionStage.h"
#include "shell/RandomElementSelector.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
using namespace Progression;
using Fixtures::raisedMessage;

// A campaign of three rows whose Task cells read 1, 1, 5, and a free play
// of one level.
std::string campaignBook(const Sheet& unlock)
{
    return workbook({{"Tasks",
                      {tasksHeader({"tangerine", "milk", "egg"}),
                       {"1", "100", "150", "600", "300", "3", "", "abc"},
                       {"1", "120", "170", "700", "350", "9", "2", ""},
                       {"5", "999", "999", "1", "1", "1", "1", "1"}}},
                     {"Unlock", unlock}});
}

std::string freePlayBook()
{
    return workbook({{"Tasks", {tasksHeader({"wool"}), {"1", "40", "40", "60", "30", "7"}}},
                     {"Unlock",
                      {{"Task", "Night", "Thiefs", "Comics", "Helpers", "BAG_MELON"}, {"1", "1", "2", "0", "4", "x"}}}});
}

class LevelTaskManagerTest : public ProgressionStage
{
};

// Every row after the header is a level; level i takes each row whose Task
// is i: the later row's money and time, the first row's count of a product.
TEST_F(LevelTaskManagerTest, LevelsAreTheRowsOfTheSheet)
{
    makeGoals(campaignBook({UNLOCK_HEADER}), freePlayBook());
    ASSERT_EQ(goals->getLevelCount(), 3);
    const cGMLevelTask* first = goals->getTask(1);
    EXPECT_EQ(first->level, 1);
    EXPECT_EQ(first->reward, 120);
    EXPECT_EQ(first->rewardExpert, 170);
    EXPECT_EQ(first->time, 700);
    EXPECT_EQ(first->timeExpert, 350);
    EXPECT_EQ(first->timeLeft, 700);
    const std::map<eItemType, int32_t> demanded = {{ITEM_TANGERINE, 3}, {ITEM_MILK, 2}};
    EXPECT_EQ(first->demandedItems, demanded) << "\"abc\" reads as 0: not demanded";
    EXPECT_EQ(first->neededItems, demanded);
    EXPECT_EQ(first->total, 5);
    for (int level : {2, 3}) {
        const cGMLevelTask* empty = goals->getTask(level);
        EXPECT_EQ(empty->level, level);
        EXPECT_EQ(empty->reward, 0);
        EXPECT_EQ(empty->time, 0);
        EXPECT_TRUE(empty->demandedItems.empty()) << "the row of Task 5 belongs to no level";
    }
}

// Levels past either end of the table, the current level out of range and
// the columns of levels the table does not have.
TEST_F(LevelTaskManagerTest, LookupsOutsideTheTable)
{
    makeGoals(campaignBook({UNLOCK_HEADER, {"2", "1", "3", "2", "4"}}), freePlayBook());
    EXPECT_EQ(goals->getTask(99), goals->getTask(3));
    EXPECT_EQ(goals->getTask(0), goals->getTask(1));
    EXPECT_EQ(goals->getTask(-5), goals->getTask(1));

    for (int level : {0, 99, -1}) {
        SCOPED_TRACE(level);
        progress->setLevel(level);
        const cGMLevelTask* current = goals->getCurrentTask();
        EXPECT_EQ(current, &goals->getCurrentGoal());
        EXPECT_EQ(current->level, level < 1 ? 1 : 3);
    }

    EXPECT_EQ(goals->getNight(2), 1u);
    EXPECT_EQ(goals->getThiefs(2), 3u);
    EXPECT_EQ(goals->getThiefLimit(2), 3u);
    EXPECT_EQ(goals->getComics(2), 2u);
    EXPECT_EQ(goals->getHelpers(2), 4u);
    EXPECT_EQ(goals->getHelpers(1), 0u) << "a level without an Unlock row";
    logs.log.lines.clear();
    for (int level : {0, 4, -3, 1000000})
        EXPECT_EQ(goals->getThiefs(level) + goals->getNight(level) + goals->getComics(level) +
                      goals->getHelpers(level),
                  0u);
    goals->getHelpers(4);
    ASSERT_EQ(logged(LOG_WARNING).size(), 16u) << "once per column and level";
    EXPECT_EQ(logged(LOG_WARNING)[0],
              "cGMLevelTaskManager::getThiefs - level 0 is not in the level table of 3 levels; it reads 0");
}

// Rows for level 0 or past the last level change nothing; a cell of spaces
// unlocks nothing, "0" unlocks; the lowest level naming a thing wins.
TEST_F(LevelTaskManagerTest, UnlockRows)
{
    std::vector<std::string> header = UNLOCK_HEADER;
    header.insert(header.end(), {"TOOLS", "SHELL", "FACTORY_ICE", "COCONUT"});
    makeGoals(campaignBook({header,
                            {"3", "0", "0", "0", "0", "x", "  ", "", ""},
                            {"2", "0", "1", "0", "0", "x", "", "0", ""},
                            {"0", "1", "1", "1", "1", "", "", "", "x"},
                            {"4", "1", "1", "1", "1", "", "", "", "x"},
                            {"-1", "1", "1", "1", "1", "", "", "", "x"}}),
              freePlayBook());
    EXPECT_EQ(goals->getUnlockLevel(u"TOOLS"), 2u);
    EXPECT_EQ(goals->getUnlockLevel(u"SHELL"), 0u);
    EXPECT_EQ(goals->getUnlockLevel(u"FACTORY_ICE"), 2u);
    EXPECT_EQ(goals->getUnlockLevel(u"COCONUT"), 0u) << "rows outside the levels are skipped";
    EXPECT_EQ(goals->getUnlockLevel(u"BAG_MELON"), 0u) << "a thing no column names is available everywhere";
    EXPECT_EQ(goals->getNight(1), 0u);
    EXPECT_EQ(goals->getThiefs(2), 1u);
}

// Each mode has its own goals, results, columns and unlocks; switching the
// mode switches every lookup. Both modes' results are read at construction.
TEST_F(LevelTaskManagerTest, ModesAreSeparate)
{
    const uint8_t done[2] = {1, 1};
    prefs->set(u"TASK_FREEPLAY_1", done, 2);
    const uint8_t plain[2] = {1, 0};
    prefs->set(u"TASK_2", plain, 2);
    makeGoals(campaignBook({UNLOCK_HEADER}), freePlayBook());

    EXPECT_EQ(goals->getLevelCount(), 3);
    EXPECT_FALSE(goals->getTask(1)->completed);
    EXPECT_TRUE(goals->getTask(2)->completed);
    EXPECT_FALSE(goals->getTask(2)->expert);
    EXPECT_EQ(goals->getUnlockLevel(u"BAG_MELON"), 0u);

    progress->setMode(1);
    EXPECT_EQ(goals->getLevelCount(), 1);
    EXPECT_TRUE(goals->getTask(1)->completed && goals->getTask(1)->expert);
    EXPECT_EQ(goals->getTask(5)->demandedItems, (std::map<eItemType, int32_t>{{ITEM_WOOL, 7}}));
    EXPECT_EQ(goals->getThiefs(1), 2u);
    EXPECT_EQ(goals->getUnlockLevel(u"BAG_MELON"), 1u);
    progress->setLevel(1);
    EXPECT_EQ(goals->getCurrentTask()->demandedItems.count(ITEM_WOOL), 1u);

    // A result stored later is read by the next current goal.
    progress->setMode(0);
    progress->setLevel(1);
    prefs->set(u"TASK_1", done, 2);
    EXPECT_TRUE(goals->getCurrentTask()->expert);
}

TEST_F(LevelTaskManagerTest, BrokenTables)
{
    const std::string onlyTasks = workbook({{"Tasks", {tasksHeader({})}}});
    addXml(cGMLevelTaskManager::TASKS_FILE, onlyTasks);
    addXml(cGMLevelTaskManager::FREEPLAY_TASKS_FILE, freePlayBook());
    EXPECT_EQ(raisedMessage([] { cGMLevelTaskManager goals; }), "Cannot find worksheet with name Unlock");

    resources->release(cGMLevelTaskManager::TASKS_FILE);
    addXml(cGMLevelTaskManager::TASKS_FILE,
           workbook({{"Tasks", {{"Task", "reward", "time", "time_expert"}, {"1", "5", "5", "5"}}}, {"Unlock", {}}}));
    EXPECT_EQ(raisedMessage([] { cGMLevelTaskManager goals; }),
              "Level table Config/Game/Tasks/tasks.xml: the sheet \"Tasks\" has no column \"reward_expert\"");

    resources->release(cGMLevelTaskManager::TASKS_FILE);
    addXml(cGMLevelTaskManager::TASKS_FILE, workbook({{"Tasks", {tasksHeader({})}}, {"Unlock", {{"Task", "Night"}}}}));
    EXPECT_EQ(raisedMessage([] { cGMLevelTaskManager goals; }),
              "Level table Config/Game/Tasks/tasks.xml: the sheet \"Unlock\" has no column \"Thiefs\"");

    // An empty Unlock sheet is allowed; a negative demand is ignored with a
    // warning, since it could never be delivered.
    resources->release(cGMLevelTaskManager::TASKS_FILE);
    addXml(cGMLevelTaskManager::TASKS_FILE,
           workbook({{"Tasks", {tasksHeader({"egg", "milk"}), {"1", "1", "1", "1", "1", "-2", "4"}}}, {"Unlock", {}}}));
    cGMLevelTaskManager tables;
    EXPECT_EQ(tables.getTask(1)->demandedItems, (std::map<eItemType, int32_t>{{ITEM_MILK, 4}}));
    EXPECT_EQ(tables.getTask(1)->total, 4);
    EXPECT_EQ(logged(LOG_WARNING).back(),
              "cGMLevelTaskManager - Config/Game/Tasks/tasks.xml: level 1 demands -2 egg; the column is ignored");
}

// Each element once per pass, a new order each pass, and every order as
// likely as the others.
TEST(RandomElementSelectorTest, ShuffledPasses)
{
    Math::srand(7);
    cRandomElementSelector<int> selector;
    for (int i = 0; i < 5; ++i)
        selector.add(i);
    std::vector<std::vector<int>> passes;
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<int> drawn;
        for (int i = 0; i < 5; ++i)
            drawn.push_back(selector.next());
        std::vector<int> sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
        passes.push_back(drawn);
    }
    EXPECT_NE(passes[0], passes[1]);

    std::map<std::vector<int>, int> orders;
    cRandomElementSelector<int> three;
    for (int i = 0; i < 3; ++i)
        three.add(i);
    for (int n = 0; n < 6000; ++n) {
        three.shuffle();
        ++orders[three.elements()];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders)
        EXPECT_NEAR(count, 1000, 90) << "a biased walk is 111 off";
}

// With more elements than one draw of the generator covers, the draws are
// combined: the last element can land anywhere, not only in the first
// 32768 places.
TEST(RandomElementSelectorTest, LargeSetsReachEveryPlace)
{
    Math::srand(3);
    const int count = 40000;
    int high = 0;
    for (int n = 0; n < 40; ++n) {
        // The last element moves once, at the last step of the walk.
        cRandomElementSelector<int> selector;
        for (int i = 0; i < count; ++i)
            selector.add(i);
        selector.shuffle();
        const auto& v = selector.elements();
        const auto last = std::find(v.begin(), v.end(), count - 1) - v.begin();
        high += last > 32767 ? 1 : 0;
    }
    EXPECT_GT(high, 0);
}
} // namespace
