// The product arrow on the shipped data in a running level: a ready goat
// off the screen's right edge, where the goal strip hangs, is pointed at
// from beside the strip, never from on top of its board (which holds its
// counters and their group names); off the edge below the strip the arrow
// sits on the edge as usual.

#include "hud/StretchPlate.h"
#include "hud/TaskRequestPanel.h"
#include "level/LevelStage.h"
#include "shell/ObjectTypes.h"
#include "zora/ProductArrow.h"
#include "world/Terrain.h"
#include "ui/Picture.h"
#include "zora/GrazingAnimal.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ProductArrowRoadTest : public Fixtures::LevelStage
{
};

// Half the size of the arrow's plate (52 x 52) and its pointer (28 across).
constexpr float PLATE = 26.0f;
constexpr float POINTER = 14.0f;

bool overlaps(const Vector2& centre, float half, float left, float top, float right, float bottom)
{
    return centre.x + half > left && centre.x - half < right && centre.y + half > top && centre.y - half < bottom;
}

TEST_F(ProductArrowRoadTest, TheArrowToAGoatBehindTheGoalStripStaysClearOfIt)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    auto* goat = dynamic_cast<iGMGrazingAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
    ASSERT_NE(goat, nullptr);
    ASSERT_TRUE(frameUntil(6000, [&] { return goat->isReady(); }));
    cProductArrow* arrow = goat->getProductArrow();
    ASSERT_NE(arrow, nullptr);
    cGMTerrain* terrain = game()->getTerrain();

    // The strip: its board, which holds its counters and group names.
    cGMTaskRequestPanel* panel = game()->getTaskRequestPanel();
    const Vector2 strip = panel->getAbsolutePosition();
    ASSERT_TRUE(panel->getPlate()->isVisible()) << "the strip shows the day's goods";
    const Rect board = Rect(panel->getPlate()->getRect()).move(strip);
    const float left = board.leftTop.x, right = board.rightBottom.x, top = board.leftTop.y,
                bottom = board.rightBottom.y;
    ASSERT_GT(bottom, top + 60.0f) << "the strip shows the day's goods";

    struct sCase
    {
        float y;
        bool besideStrip;
    };
    for (const sCase& c : {sCase{top + 20.0f, true}, sCase{(top + bottom) / 2.0f, true}, sCase{bottom - 10.0f, true},
                           sCase{bottom + 150.0f, false}, sCase{-200.0f, true}}) {
        SCOPED_TRACE("goat at y " + std::to_string(c.y));
        for (int i = 0; i < 3; ++i) {
            goat->setPosition(Vector2(1400.0f, c.y) - terrain->getAbsolutePosition());
            frame();
        }
        ASSERT_TRUE(arrow->isVisible());
        const Vector2 plate = arrow->getAbsolutePosition();
        const Vector2 pointer = arrow->getArrow()->getAbsolutePosition();
        EXPECT_FALSE(overlaps(plate, PLATE, left, top, right, bottom)) << plate.x << "," << plate.y;
        EXPECT_FALSE(overlaps(pointer, POINTER, left, top, right, bottom)) << pointer.x << "," << pointer.y;
        if (!c.besideStrip) {
            // Below the strip: on the right edge, pointing right.
            EXPECT_GT(plate.x, strip.x);
            EXPECT_FLOAT_EQ(arrow->getArrow()->getAngle(), 0.0f);
        }
    }
}
} // namespace
