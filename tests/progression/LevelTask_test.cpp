// The level goal: deliveries, completion and the expert mark by game mode,
// the clock, the result kept in the profile, and the save block, whole and
// damaged.

#include "progression/LevelTask.h"
#include "progression/ProgressionStage.h"
#include "shell/ByteStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Progression::ProgressionStage;

// Level 3: 2 tangerines and 1 egg in a 100 s day, expert within 40 s.
cGMLevelTask goalOfLevel3()
{
    cGMLevelTask goal;
    goal.level = 3;
    goal.time = 100;
    goal.timeLeft = 100;
    goal.timeExpert = 40;
    goal.neededItems = {{ITEM_TANGERINE, 2}, {ITEM_EGG, 1}};
    goal.demandedItems = goal.neededItems;
    goal.total = 3;
    return goal;
}

class LevelTaskTest : public ProgressionStage
{
protected:
    // The result chunk under a key: "" when there is none, else "ce" digits.
    std::string result(const WString& key)
    {
        if (!prefs->hasKey(key))
            return "";
        uint8_t chunk[2] = {9, 9};
        prefs->get(key, chunk, 2);
        return std::to_string(chunk[0]) + std::to_string(chunk[1]);
    }
};

TEST_F(LevelTaskTest, CopiesStartWithAFullDay)
{
    cGMLevelTask goal = goalOfLevel3();
    goal.timeLeft = 10;
    goal.completed = true;
    const cGMLevelTask copy = goal;
    EXPECT_EQ(copy.timeLeft, 100);
    EXPECT_TRUE(copy.completed);
    EXPECT_EQ(copy.getNeeded(ITEM_TANGERINE), 2);
    EXPECT_EQ(copy.getNeeded(ITEM_MILK), 0);
    EXPECT_EQ(copy.total, 3);
}

// Each case plays the level's day for `elapsed` seconds, then delivers the
// items in order; the goal is completed (and expert) or not, and the result
// in the profile follows.
TEST_F(LevelTaskTest, DeliveriesCompleteTheGoalByModeAndTime)
{
    struct sCase
    {
        const char* name;
        int mode;
        float elapsed;
        std::vector<eItemType> delivered;
        bool completed;
        bool expert;
        const char16_t* key;
        const char* stored;
    };
    const std::vector<sCase> cases = {
        {"all within the expert time", 0, 20, {ITEM_TANGERINE, ITEM_EGG, ITEM_TANGERINE}, true, true, u"TASK_3", "11"},
        {"one short", 0, 20, {ITEM_TANGERINE, ITEM_EGG}, false, false, u"TASK_3", ""},
        {"extras and undemanded items change nothing",
         0,
         20,
         {ITEM_MILK, ITEM_EGG, ITEM_EGG, ITEM_EGG, ITEM_TANGERINE},
         false,
         false,
         u"TASK_3",
         ""},
        {"after the expert time", 0, 70, {ITEM_TANGERINE, ITEM_TANGERINE, ITEM_EGG}, true, false, u"TASK_3", "10"},
        // elapsed == time_expert: the test is strictly greater than 0
        {"exactly at the expert time", 0, 40, {ITEM_TANGERINE, ITEM_TANGERINE, ITEM_EGG}, true, false, u"TASK_3", "10"},
        {"the day is over", 0, 100, {ITEM_TANGERINE, ITEM_TANGERINE, ITEM_EGG}, false, false, u"TASK_3", ""},
        {"free play: the day never ends, never expert",
         1,
         500,
         {ITEM_TANGERINE, ITEM_TANGERINE, ITEM_EGG},
         true,
         false,
         u"TASK_FREEPLAY_3",
         "10"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->removeKey(u"TASK_3");
        prefs->removeKey(u"TASK_FREEPLAY_3");
        progress->setMode(c.mode);
        cGMLevelTask goal = goalOfLevel3();
        goal.update(c.elapsed);
        for (eItemType item : c.delivered)
            goal.deliver(item);
        EXPECT_EQ(goal.completed, c.completed);
        EXPECT_EQ(goal.expert, c.expert);
        EXPECT_EQ(result(c.key), c.stored);
        EXPECT_EQ(goal.isTimeOver(), c.mode == 0 && c.elapsed >= goal.time);
    }
}

// Once set, the expert mark is not taken back by a later test; an entry of
// "none" does not keep a cheated goal from completing.
TEST_F(LevelTaskTest, ExpertStaysAndCheatsComplete)
{
    cGMLevelTask goal = goalOfLevel3();
    goal.expert = true;
    goal.neededItems = {{ITEM_NONE, 4}};
    goal.timeLeft = 1;
    goal.checkCompleted();
    EXPECT_TRUE(goal.completed);
    EXPECT_TRUE(goal.expert);

    cGMLevelTask cheated = goalOfLevel3();
    cheated.cheatFinish(true);
    EXPECT_TRUE(cheated.completed);
    EXPECT_TRUE(cheated.expert);
    EXPECT_EQ(cheated.timeLeft, 100);
    EXPECT_TRUE(cheated.demandedItems.empty());
    EXPECT_EQ(cheated.total, 0);

    cGMLevelTask plain = goalOfLevel3();
    plain.cheatFinish(false);
    EXPECT_TRUE(plain.completed);
    EXPECT_FALSE(plain.expert);
    EXPECT_EQ(plain.timeLeft, 1);
    EXPECT_EQ(result(u"TASK_3"), "10");
}

// The clock stops at 0; the last ten seconds tick in the campaign only.
TEST_F(LevelTaskTest, TheClockTicksAtTheEndOfACampaignDay)
{
    cGMLevelTask goal = goalOfLevel3();
    goal.timeLeft = 12;
    goal.update(1);
    EXPECT_TRUE(sounds.empty());
    goal.update(1.5f);
    goal.update(20);
    EXPECT_EQ(goal.timeLeft, 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"TIME_TICK", "TIME_TICK"}));

    progress->setMode(1);
    sounds.clear();
    goal.timeLeft = 5;
    goal.update(1);
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(goal.isTimeOver());
}

TEST_F(LevelTaskTest, ProgressIsTheDeliveredShare)
{
    cGMLevelTask goal = goalOfLevel3();
    EXPECT_EQ(goal.getProgress(), 0.0f);
    goal.deliver(ITEM_TANGERINE);
    EXPECT_FLOAT_EQ(goal.getProgress(), 1.0f / 3.0f);
    goal.neededItems.clear();
    EXPECT_EQ(goal.getProgress(), 1.0f);
    // A goal that needs more than it demanded, or demanded nothing, shows no
    // progress (and divides by no zero).
    goal.neededItems = {{ITEM_MILK, 9}};
    EXPECT_EQ(goal.getProgress(), 0.0f);
    goal.total = 0;
    EXPECT_EQ(goal.getProgress(), 0.0f);
}

TEST_F(LevelTaskTest, ResultsInTheProfile)
{
    cGMLevelTask unnumbered;
    unnumbered.completed = true;
    unnumbered.saveResult();
    EXPECT_TRUE(prefs->getSelectedRecord().chunks.empty()) << "level 0 stores nothing";

    cGMLevelTask goal = goalOfLevel3();
    goal.completed = true;
    goal.saveResult();
    cGMLevelTask read = goalOfLevel3();
    read.loadResult();
    EXPECT_TRUE(read.completed);
    EXPECT_FALSE(read.expert);
    // Each mode keeps its own results.
    read.loadResult(1);
    EXPECT_FALSE(read.completed);

    // Damaged chunks: one byte, too long, a text.
    const uint8_t one[1] = {1};
    prefs->set(u"TASK_3", one, 1);
    read.expert = true;
    read.loadResult();
    EXPECT_TRUE(read.completed);
    EXPECT_FALSE(read.expert);
    const uint8_t five[5] = {1, 1, 1, 1, 1};
    prefs->set(u"TASK_3", five, 5);
    read.loadResult();
    EXPECT_FALSE(read.completed);
    prefs->set(u"TASK_3", WString(u"yes"));
    read.loadResult();
    EXPECT_FALSE(read.completed);
    prefs->removeKey(u"TASK_3");
    read.completed = read.expert = true;
    read.loadResult();
    EXPECT_FALSE(read.completed || read.expert) << "no key clears both marks";
}

TEST_F(LevelTaskTest, SaveBlockLayout)
{
    cGMLevelTask goal = goalOfLevel3();
    goal.timeLeft = 12.5f;
    goal.neededItems = {{ITEM_TANGERINE, 1}, {ITEM_EGG, 1}};
    sByteStream out;
    goal.save(out);
    sByteStream expected;
    expected.writeValue(12.5f);
    for (int32_t v : {2, 17, 1, 44, 1})
        expected.writeValue(v);
    EXPECT_EQ(out.bytes, expected.bytes);

    cGMLevelTask loaded = goalOfLevel3();
    loaded.completed = true;
    loaded.load(out);
    EXPECT_EQ(loaded.timeLeft, 12.5f);
    EXPECT_EQ(loaded.neededItems, goal.neededItems);
    EXPECT_TRUE(loaded.completed) << "the marks and demands stay as the tables set them";
    EXPECT_EQ(loaded.demandedItems, goalOfLevel3().demandedItems);
}

// Damaged blocks never index past the item kinds, never loop over counts
// the stream cannot hold, and keep what they do not hold. A list with one
// entry the level does not demand is rejected whole: the goal keeps the
// table's items (a list emptied of its bad entries would win at once).
TEST_F(LevelTaskTest, HostileSaveBlocks)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::map<eItemType, int32_t> table = goalOfLevel3().neededItems;
    struct sCase
    {
        const char* name;
        float timeLeft;
        std::vector<int32_t> ints;
        float expectedTime;
        std::map<eItemType, int32_t> expected;
    };
    const std::vector<sCase> cases = {
        {"part of the demand met", 5, {1, 44, 1}, 5, {{ITEM_EGG, 1}}},
        {"a count far beyond the block", 5, {0x7FFFFFFF, 17, 1, 44, 1}, 5, table},
        {"a negative count", 5, {-4, 17, 1}, 5, table},
        {"an unknown item", 5, {2, 99, 1, 17, 1}, 5, table},
        {"a count of 0", 5, {1, 17, 0}, 5, table},
        {"a negative count of an item", 5, {2, 17, 1, 44, -3}, 5, table},
        {"an item the level does not demand", 5, {1, 27, 1}, 5, table},
        {"more than the level demands", 5, {1, 17, 3}, 5, table},
        {"an entry cut short", 5, {2, 17, 1, 44}, 5, table},
        {"a time that is no number", nan, {1, 17, 2}, 100, {{ITEM_TANGERINE, 2}}},
        {"a negative time", -7, {1, 44, 1}, 0, {{ITEM_EGG, 1}}},
        {"nothing needed", 5, {0}, 5, table},
        {"a time past the day", 1e30f, {1, 17, 1}, 100, {{ITEM_TANGERINE, 1}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sByteStream block;
        block.writeValue(c.timeLeft);
        for (int32_t v : c.ints)
            block.writeValue(v);
        cGMLevelTask goal = goalOfLevel3();
        goal.load(block);
        EXPECT_EQ(goal.timeLeft, c.expectedTime);
        EXPECT_EQ(goal.neededItems, c.expected);
    }

    // A block cut inside its time or before its count keeps the whole goal:
    // an emptied map would end the level as won.
    for (uint32_t length : {2u, 6u}) {
        sByteStream stub;
        stub.writeValue(30.0f);
        stub.writeValue(int32_t(0));
        stub.bytes.resize(length);
        cGMLevelTask goal = goalOfLevel3();
        goal.load(stub);
        EXPECT_EQ(goal.timeLeft, length < 4 ? 100 : 30);
        EXPECT_EQ(goal.neededItems, goalOfLevel3().neededItems);
    }
    EXPECT_FALSE(logged(LOG_WARNING).empty());
}
} // namespace
