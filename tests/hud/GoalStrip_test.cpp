// The goal strip and the start panel's goal list on the shipped data: the
// counters grouped and laid out as the goal demands, counting down as the
// products arrive, and laid out again once no product is on its way; the
// board under the strip taking the clicks that land on it.

#include "hud/Counter.h"
#include "hud/HudStage.h"
#include "hud/PopupHint.h"
#include "hud/StretchPlate.h"
#include "hud/TaskPanel.h"
#include "hud/TaskRequestPanel.h"
#include "ui/Button.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "ui/TmpPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class GoalStripTest : public Hud::HudStage
{
protected:
    void SetUp() override
    {
        HudStage::SetUp();
        tasks->getCurrentTask();
        strip = std::make_unique<cGMTaskRequestPanel>(root.get());
        strip->show();
        strip->enable();
        strip->activate();
    }
    void TearDown() override
    {
        strip.reset();
        HudStage::TearDown();
    }
    void demand(const std::map<eItemType, int32_t>& items)
    {
        goal().neededItems = items;
        goal().demandedItems = items;
    }
    // The item kinds and counts of the shown counters, in strip order.
    std::vector<std::pair<eItemType, int>> shown() const
    {
        std::vector<std::pair<eItemType, int>> out;
        for (const cGMCounter* counter : strip->getCounters())
            if (counter->isVisible())
                out.emplace_back(counter->getItem(), counter->getCount());
        return out;
    }
    std::unique_ptr<cGMTaskRequestPanel> strip;
};

} // namespace

TEST_F(GoalStripTest, GroupsGrowUpwardsWithTheirDelimiters)
{
    demand({{ITEM_COCONUT, 1}, {ITEM_TANGERINE, 2}, {ITEM_MILK, 1}, {ITEM_ICE, 3}, {ITEM_BANANA, 1}});
    strip->layoutItems();
    // Placed from the bottom up: read downwards, the fruits come in the
    // start panel's order, the tangerines above the bananas.
    EXPECT_EQ(shown(), (std::vector<std::pair<eItemType, int>>{
                           {ITEM_ICE, 3}, {ITEM_MILK, 1}, {ITEM_BANANA, 1}, {ITEM_TANGERINE, 2}, {ITEM_COCONUT, 1}}));
    const auto& counters = strip->getCounters();
    // item_size 64, delimiter_size 18, from (0, 0) upwards.
    const float ys[] = {-32, -32 - 64 - 18, -32 - 2 * 64 - 2 * 18, -32 - 3 * 64 - 2 * 18, -32 - 4 * 64 - 3 * 18};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(counters[i]->getPosition().y, ys[i]) << i;
    for (int group : {cGMTaskRequestPanel::GROUP_FACTORY, cGMTaskRequestPanel::GROUP_ANIMALS,
                      cGMTaskRequestPanel::GROUP_HARVEST})
        EXPECT_TRUE(strip->getDelimiter(group)->isVisible()) << group;
    EXPECT_FLOAT_EQ(strip->getDelimiter(cGMTaskRequestPanel::GROUP_FACTORY)->getPosition().y, -64 - 9);
    // The coconut group has no delimiter, only half a delimiter's space.
    const float height = 5 * 64 + 3 * 18 + 9;
    EXPECT_FLOAT_EQ(strip->getTarget().y - strip->getPosition().y, height);

    // Groups without demand hide their delimiter.
    demand({{ITEM_TANGERINE, 3}});
    strip->layoutItems();
    EXPECT_FALSE(strip->getDelimiter(cGMTaskRequestPanel::GROUP_FACTORY)->isVisible());
    EXPECT_FALSE(strip->getDelimiter(cGMTaskRequestPanel::GROUP_ANIMALS)->isVisible());
    EXPECT_TRUE(strip->getDelimiter(cGMTaskRequestPanel::GROUP_HARVEST)->isVisible());
    // The strip slides to its new place at its speed.
    const Vector2 target = strip->getTarget();
    EXPECT_TRUE(playUntil(0.1f, 100, [&] { return strip->getPosition() == target; }));
}

TEST_F(GoalStripTest, DeliveriesCountDownAndCompactOnceNothingFlies)
{
    demand({{ITEM_TANGERINE, 2}, {ITEM_MILK, 1}, {ITEM_ICE, 1}});
    strip->layoutItems();

    strip->collectProduct(ITEM_COCONUT); // no counter shows it
    EXPECT_EQ(shown().size(), 3u);

    strip->collectProduct(ITEM_TANGERINE);
    EXPECT_EQ(shown()[2], (std::pair<eItemType, int>{ITEM_TANGERINE, 1}));
    EXPECT_EQ(strip->getCounters()[2]->getText()->getText(), u"1");

    // Two counters empty while products still fly: hidden at once, the
    // strip keeps its places until the last flight ends.
    host.effectAlive = true;
    const float tangerineY = strip->getCounters()[2]->getPosition().y;
    goal().neededItems = {{ITEM_TANGERINE, 1}, {ITEM_MILK, 1}};
    strip->collectProduct(ITEM_ICE);
    goal().neededItems = {{ITEM_TANGERINE, 1}};
    strip->collectProduct(ITEM_MILK);
    EXPECT_EQ(host.taskParts, (std::vector<eItemType>{ITEM_ICE, ITEM_MILK}));
    EXPECT_EQ(shown(), (std::vector<std::pair<eItemType, int>>{{ITEM_TANGERINE, 1}}));
    play(0.1f);
    EXPECT_TRUE(strip->isLayoutPending());
    EXPECT_FLOAT_EQ(strip->getCounters()[2]->getPosition().y, tangerineY);

    host.effectAlive = false;
    play(0.1f);
    EXPECT_FALSE(strip->isLayoutPending());
    EXPECT_EQ(strip->getCounters()[0]->getItem(), ITEM_TANGERINE);
    EXPECT_FLOAT_EQ(strip->getCounters()[0]->getPosition().y, -32);

    // The last unit of the whole goal: no goal-part effect.
    goal().neededItems.clear();
    strip->collectProduct(ITEM_TANGERINE);
    EXPECT_EQ(host.taskParts.size(), 2u);
    EXPECT_TRUE(shown().empty());
}

TEST_F(GoalStripTest, FlightsAimAtTheirCounter)
{
    demand({{ITEM_TANGERINE, 2}, {ITEM_MILK, 1}});
    strip->layoutItems();
    const Vector2 at = strip->getPosition();
    EXPECT_EQ(strip->getItemPoint(ITEM_MILK), at + strip->getCounters()[0]->getPosition());
    EXPECT_EQ(strip->getItemPoint(ITEM_TANGERINE), at + strip->getCounters()[1]->getPosition());
    // An item the strip does not show: the first free counter.
    EXPECT_EQ(strip->getItemPoint(ITEM_EGG), at + strip->getCounters()[2]->getPosition());
}

TEST_F(GoalStripTest, CounterShowsItsItemAndHidesWhenEmpty)
{
    cGMCounter* counter = strip->getCounters()[0];
    const struct
    {
        eItemType item;
        int count;
        bool visible;
    } cases[] = {{ITEM_TANGERINE, 3, true}, {ITEM_TANGERINE, 0, false}, {ITEM_NONE, 4, false}, {ITEM_EGG, 1, true}};
    for (const auto& c : cases) {
        counter->set(c.item, c.count);
        EXPECT_EQ(counter->isVisible(), c.visible) << c.item << " " << c.count;
    }
    EXPECT_EQ(counter->getIcon()->getTextureName(0), u"Game/Items/icon_egg.png");
    EXPECT_EQ(counter->getText()->getText(), u"1");
    EXPECT_EQ(counter->getHint()->getCloud()->getTextID(), u"popup_egg");
    EXPECT_EQ(counter->getBackground()->getTextureName(0), u"Game/Interface/Hud/counter_back.png");
}

TEST_F(GoalStripTest, StartPanelListsTheGoalInItsOrder)
{
    cGMTaskPanel list(root.get());
    demand({{ITEM_ICE, 1}, {ITEM_WOOL, 2}, {ITEM_MILK, 3}, {ITEM_TANGERINE, 4}, {ITEM_SHELL, 5}});
    list.fillItems();
    // The first places (the middle ones) hold the goods, read left to right;
    // the places left over stay empty.
    std::vector<const cGMCounter*> used;
    size_t place = 0;
    for (const cGMCounter* counter : list.getCounters()) {
        EXPECT_EQ(counter->getItem() != ITEM_NONE, place++ < 5) << "place " << place;
        if (counter->getItem() != ITEM_NONE)
            used.push_back(counter);
    }
    ASSERT_EQ(used.size(), 5u);
    std::sort(used.begin(), used.end(), [](const cGMCounter* a, const cGMCounter* b) {
        return a->getPosition().y != b->getPosition().y ? a->getPosition().y < b->getPosition().y
                                                        : a->getPosition().x < b->getPosition().x;
    });
    std::vector<eItemType> items;
    for (const cGMCounter* counter : used)
        items.push_back(counter->getItem());
    EXPECT_EQ(items, (std::vector<eItemType>{ITEM_SHELL, ITEM_TANGERINE, ITEM_MILK, ITEM_WOOL, ITEM_ICE}));
}

// The board under the strip is the interface's: a click on it, where none
// of its controls lies, does not reach the field; beside it or under it a
// click does. A goal met in full leaves no empty board behind.
TEST_F(GoalStripTest, TheBoardTakesTheClicksOnItAndGoesWithTheLastGood)
{
    for (const auto& items : {std::map<eItemType, int32_t>{{ITEM_TANGERINE, 3}},
                              std::map<eItemType, int32_t>{{ITEM_COCONUT, 12}, {ITEM_TANGERINE, 15}, {ITEM_MILK, 2},
                                                           {ITEM_JAM_TANGERINE, 10}}}) {
        SCOPED_TRACE(std::to_string(items.size()) + " goods");
        demand(items);
        strip->layoutItems();
        const Vector2 target = strip->getTarget();
        ASSERT_TRUE(playUntil(0.1f, 100, [&] { return strip->getPosition() == target; }));
        ASSERT_TRUE(strip->getPlate()->isVisible());
        const Rect board = Rect(strip->getPlate()->getRect()).move(strip->getAbsolutePosition());
        const struct
        {
            Vector2 at;
            bool inside;
        } points[] = {{board.leftTop + Vector2(2.0f, 2.0f), true},
                      {Vector2(board.leftTop.x + 2.0f, board.rightBottom.y - 2.0f), true},
                      {Vector2(board.leftTop.x - 2.0f, board.rightBottom.y - 2.0f), false},
                      {Vector2(board.leftTop.x + 2.0f, board.rightBottom.y + 2.0f), false}};
        for (const auto& p : points)
            EXPECT_EQ(strip->isPointInside(p.at), p.inside) << p.at.x << "," << p.at.y;
    }

    demand({});
    strip->layoutItems();
    EXPECT_FALSE(strip->getPlate()->isVisible());
    EXPECT_FALSE(strip->isPointInside(strip->getAbsolutePosition() + Vector2(-30.0f, -20.0f)));
}
