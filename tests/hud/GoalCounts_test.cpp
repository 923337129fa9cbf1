// Where the goal counts stand, for the goal of every level of both modes
// (and a goal of every product) on the shipped data: in the start panel's
// goal list and in the goal strip (settled at its place), each count lies on
// the screen and over nothing drawn but the board under it: not its own
// product's ring or picture, not a neighbour's, not a group caption or its
// bar, nor another text or picture of the start panel. The strip's board
// holds every ring, picture, count, caption and bar of the strip, so that
// none of them lies on the field. Both list a goal's products in one order.

#include "hud/Counter.h"
#include "hud/DialogStage.h"
#include "hud/StartPanel.h"
#include "hud/StretchPlate.h"
#include "hud/TaskPanel.h"
#include "hud/TaskRequestPanel.h"
#include "render/Graphics.h"
#include "support/ComponentTree.h"
#include "ui/Picture.h"
#include "ui/Text.h"
#include "ui/UIManager.h"
#include "zora/Storehouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace
{
struct Box
{
    float x1, y1, x2, y2;
    bool overlaps(const Box& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
    bool inside(const Box& o) const { return x1 >= o.x1 && y1 >= o.y1 && x2 <= o.x2 && y2 <= o.y2; }
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2 << ")";
}

// The corners of a picture's quad on the screen, in order around it.
std::vector<Vector2> quadOf(UI::cPicture* picture)
{
    const iGraphics::sSprite& sprite = picture->getSprite();
    const float* e = picture->getCombinedTransform()[0];
    std::vector<Vector2> out;
    for (int k : {0, 1, 3, 2}) {
        const float x = sprite.corners[k].x + sprite.cornerOffsets[k].x;
        const float y = sprite.corners[k].y + sprite.cornerOffsets[k].y;
        out.emplace_back(x * e[0] + y * e[3] + e[6] + sprite.translation.x, x * e[1] + y * e[4] + e[7] + sprite.translation.y);
    }
    return out;
}

Box boxOf(UI::cPicture* picture)
{
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vector2& p : quadOf(picture))
        box = {std::min(box.x1, p.x), std::min(box.y1, p.y), std::max(box.x2, p.x), std::max(box.y2, p.y)};
    return box;
}

// Whether a box and a (turned) quad share area: no axis of either separates
// them.
bool overlaps(const Box& box, const std::vector<Vector2>& quad)
{
    const std::vector<Vector2> corners = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
    std::vector<Vector2> axes = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    for (size_t i = 0; i < quad.size(); ++i) {
        const Vector2 edge = quad[(i + 1) % quad.size()] - quad[i];
        axes.emplace_back(-edge.y, edge.x);
    }
    for (const Vector2& axis : axes) {
        float a1 = 1e30f, a2 = -1e30f, b1 = 1e30f, b2 = -1e30f;
        for (const Vector2& p : corners) {
            const float d = p.x * axis.x + p.y * axis.y;
            a1 = std::min(a1, d), a2 = std::max(a2, d);
        }
        for (const Vector2& p : quad) {
            const float d = p.x * axis.x + p.y * axis.y;
            b1 = std::min(b1, d), b2 = std::max(b2, d);
        }
        if (a2 <= b1 || b2 <= a1)
            return false;
    }
    return true;
}

// The screen rectangle of a text's shown letters.
Box boxOf(UI::cText* text)
{
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (unsigned long i = 0; i < text->getLetterCount(); ++i) {
        const Box b = boxOf(text->getLetter(i));
        box = {std::min(box.x1, b.x1), std::min(box.y1, b.y1), std::max(box.x2, b.x2), std::max(box.y2, b.y2)};
    }
    return box;
}

std::string nameOf(UI::cControl* control)
{
    std::string out;
    for (char16_t c : control->getTextureName(0))
        out += char(c);
    return out;
}

// Counters read left to right, row by row, list their products in the start
// panel's order.
void expectReadInPanelOrder(std::vector<const cGMCounter*> shown, const std::string& where)
{
    std::sort(shown.begin(), shown.end(), [](const cGMCounter* a, const cGMCounter* b) {
        const Vector2 pa = a->getPosition(), pb = b->getPosition();
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    const std::vector<eItemType>& order = cGMTaskPanel::itemOrder();
    auto rank = [&](const cGMCounter* c) { return std::find(order.begin(), order.end(), c->getItem()) - order.begin(); };
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(rank(shown[i - 1]), rank(shown[i])) << where << ": place " << i;
}

class GoalCountsTest : public Hud::DialogStage
{
protected:
    void SetUp() override
    {
        DialogStage::SetUp();
        windows = makeWindows();
    }

    // Every count shown, with what it must stay clear of: every other shown
    // picture but the boards the counts stand on and the decorations swaying
    // on the start panel's frame (their turned pictures reach far into the
    // panel with their clear parts), and the area it must stay in: the screen
    // and, on a board, its parchment within the frame.
    void checkCounts(const std::vector<cGMCounter*>& counters, const std::string& where, UI::cPicture* board = nullptr)
    {
        static const std::set<std::string> boards = {
            "Common/Windows/panel_large.png", "Common/Windows/dim.png", "Game/Interface/Hud/goal_plate_top.png",
            "Game/Interface/Hud/goal_plate_middle.png", "Game/Interface/Hud/goal_plate_bottom.png"};
        static const std::set<std::string> frame = {
            "Game/Interface/Dialogs/palm_frond.png", "Game/Interface/Dialogs/palm_trunk.png",
            "Game/Interface/Dialogs/leaf.png", "Game/Interface/Dialogs/lamp.png", "Game/Interface/Dialogs/flag.png"};
        // The strip hangs from the top right corner: on the stage's narrower
        // screen its counts stand where they do on the game's 1024 x 768.
        Box area{0.0f, 0.0f, float(iGraphics::getInstance()->getWidth()), 768.0f};
        if (board != nullptr) {
            const Box b = boxOf(board);
            const float border = 28.0f;
            area = {b.x1 + border, b.y1 + border, b.x2 - border, b.y2 - border};
        }
        for (cGMCounter* counter : counters) {
            if (!counter->isVisible())
                continue;
            UI::cText* count = counter->getText();
            ASSERT_GT(count->getLetterCount(), 0u) << where;
            const Box box = boxOf(count);
            EXPECT_TRUE(box.inside(area)) << where << ": count " << box << " leaves " << area;
            std::set<UI::cControl*> own;
            for (unsigned long i = 0; i < count->getLetterCount(); ++i)
                own.insert(count->getLetter(i));
            for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
                auto* picture = dynamic_cast<UI::cPicture*>(control);
                if (picture == nullptr || own.count(control) != 0 || control->getTextureName(0).empty() ||
                    boards.count(nameOf(control)) != 0 || frame.count(nameOf(control)) != 0)
                    continue;
                const Box other = boxOf(picture);
                EXPECT_FALSE(overlaps(box, quadOf(picture)))
                    << where << ": count " << box << " of " << counter->getCount() << " over " << nameOf(control) << " "
                    << other;
            }
        }
    }

    // The start panel of the current goal, opened as the level opens it.
    void checkStartPanel(const std::string& where)
    {
        auto* start = new cGMStartPanel(root.get());
        windows->showWindow(start, true);
        ASSERT_TRUE(playUntil(0.05f, 100, [&] { return start->isReady() && start->isEnabled(); })) << where;
        const auto& list = start->getGoalList()->getCounters();
        checkCounts(std::vector<cGMCounter*>(list.begin(), list.end()), where + ", start panel", start->getPicture());
        std::vector<const cGMCounter*> shown;
        for (const cGMCounter* counter : list)
            if (counter->getItem() != ITEM_NONE)
                shown.push_back(counter);
        EXPECT_EQ(shown.size(), std::min(goals->getCurrentGoal().neededItems.size(), list.size())) << where;
        expectReadInPanelOrder(shown, where + ", start panel");
        windows->closeAll();
        playUntil(0.05f, 100, [&] { return windows->isEmpty(); });
        delete start;
    }
    // The goal strip of the current goal, slid to its place.
    void checkStrip(const std::string& where)
    {
        cGMTaskRequestPanel strip(root.get());
        strip.show();
        strip.enable();
        strip.activate();
        strip.layoutItems();
        strip.setPosition(strip.getTarget());
        play(0.05f, 0.05f);
        size_t shown = 0;
        for (cGMCounter* counter : strip.getCounters())
            shown += counter->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, std::min(goals->getCurrentGoal().neededItems.size(), strip.getCounters().size())) << where;
        checkCounts(strip.getCounters(), where + ", goal strip");
        // Read top to bottom, the strip lists the goal as the start panel does.
        std::vector<const cGMCounter*> listed;
        for (const cGMCounter* counter : strip.getCounters())
            if (counter->isVisible())
                listed.push_back(counter);
        expectReadInPanelOrder(listed, where + ", goal strip");

        cGMStretchPlate* plate = strip.getPlate();
        ASSERT_TRUE(plate->isVisible()) << where;
        const Rect r = Rect(plate->getRect()).move(strip.getAbsolutePosition());
        const Box board{r.leftTop.x, r.leftTop.y, r.rightBottom.x, r.rightBottom.y};
        int held = 0;
        for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            auto* picture = dynamic_cast<UI::cPicture*>(control);
            if (picture == nullptr || control->getTextureName(0).empty() || !Fixtures::isUnder(control, &strip) ||
                Fixtures::isUnder(control, plate))
                continue;
            ++held;
            EXPECT_TRUE(boxOf(picture).inside(board))
                << where << ": " << nameOf(control) << " " << boxOf(picture) << " off the board " << board;
        }
        // Each product's ring, picture and count at least.
        EXPECT_GE(held, int(shown) * 3) << where;
    }

    cWindowManager* windows = nullptr;
};
} // namespace

TEST_F(GoalCountsTest, EveryGoalsCountsStandClearOnTheScreen)
{
    for (int mode : {0, 1}) {
        progress->setMode(mode);
        const int levels = goals->getLevelCount();
        ASSERT_GT(levels, 0) << mode;
        for (int level = 1; level <= levels; ++level) {
            progress->setLevel(level);
            goals->getCurrentTask();
            const std::string where = (mode == 0 ? "level " : "free play level ") + std::to_string(level);
            checkStartPanel(where);
            checkStrip(where);
            if (HasFailure())
                return;
        }
    }
    // The start panel has a place for every product; the strip shows as many
    // as it has counters.
    progress->setMode(0);
    cGMLevelTask& every = goalOf(1);
    every.neededItems.clear();
    for (int item = ITEM_NONE; item <= ITEM_WOOD; ++item)
        if (cGMStorehouse::isProduct(item))
            every.neededItems[static_cast<eItemType>(item)] = 9;
    checkStartPanel("every product");
}
