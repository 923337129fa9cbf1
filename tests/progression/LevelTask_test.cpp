#include "progression/LevelTask.h"
#include "progression/SkillManager.h"
#include "progression/TutorialManager.h"
#include "shell/ByteStream.h"

#include <gtest/gtest.h>

namespace
{
TEST(LevelTaskTest, CopiesStartWithAFullDayAndTheClockStopsAtZero)
{
    cGMLevelTask goal;
    goal.level = 3;
    goal.time = 90;
    goal.timeLeft = 10;
    goal.neededItems[ITEM_MILK] = 2;
    cGMLevelTask copy = goal;
    EXPECT_EQ(copy.timeLeft, 90);
    EXPECT_EQ(copy.getNeeded(ITEM_MILK), 2);
    EXPECT_EQ(copy.getNeeded(ITEM_EGG), 0);
    copy.update(100);
    EXPECT_EQ(copy.timeLeft, 0);
    copy.checkCompleted();
    EXPECT_FALSE(copy.completed);
    copy.cheatFinish(true);
    EXPECT_TRUE(copy.completed);
    EXPECT_EQ(copy.timeLeft, 90);
}

// The save blocks keep their exact layout; counts a stream cannot hold are
// cut to what it holds.
TEST(LevelTaskTest, SaveBlocksKeepTheirLayout)
{
    cGMLevelTask goal;
    goal.timeLeft = 12.5f;
    goal.neededItems[ITEM_TANGERINE] = 3;
    goal.neededItems[ITEM_MILK] = 1;
    sByteStream out;
    goal.save(out);
    sByteStream expected;
    expected.writeValue(12.5f);
    for (int32_t v : {2, 17, 3, 27, 1})
        expected.writeValue(v);
    EXPECT_EQ(out.bytes, expected.bytes);

    cGMLevelTask loaded;
    loaded.load(out);
    EXPECT_EQ(loaded.timeLeft, 12.5f);
    EXPECT_EQ(loaded.neededItems, goal.neededItems);

    sByteStream damaged;
    damaged.writeValue(1.0f);
    for (int32_t v : {0x7FFFFFFF, 17, 3, 99, 1})
        damaged.writeValue(v);
    loaded.load(damaged);
    EXPECT_EQ(loaded.neededItems, (std::map<eItemType, int32_t>{{ITEM_TANGERINE, 3}})) << "item 99 does not exist";

    cSkillManager skills;
    skills.points = 4;
    skills.skillTime[2] = 1.5f;
    sByteStream block;
    skills.save(block);
    EXPECT_EQ(block.size(), 24u);
    cSkillManager::getInstance()->points = 0;
    skills.load(block);
    EXPECT_EQ(skills.points, 4);
    EXPECT_EQ(skills.activeHelperSkill, HELPER_NONE);
    EXPECT_EQ(skills.skillTime[2], 1.5f);

    cGMTutorialManager tutorial(nullptr);
    tutorial.shownHints = {-31, -30};
    sByteStream hints;
    tutorial.save(hints);
    EXPECT_EQ(hints.size(), 12u);
    tutorial.shownHints.clear();
    tutorial.load(hints);
    EXPECT_EQ(tutorial.shownHints, (std::set<int32_t>{-31, -30}));
}
} // namespace
