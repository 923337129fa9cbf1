// The tutorial's pointers as the first lesson shows them on the shipped
// data: the arrow over the seed bag rests, then glints down its sheet in
// bursts after a pause and ends resting; the circle around the goat draws
// itself round along its curve and stays closed.

#include "game/CampaignPlayer.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "progression/TutorialSteps.h"
#include "shell/PictureFX.h"
#include "ui/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{
class TutorialSheetsRoadTest : public Fixtures::CampaignPlayer
{
protected:
    // The sheet's picture of the first live pointer of the class.
    template <class T>
    UI::cPicture* sheetOf() const
    {
        const auto& live = T::getLive();
        return live.empty() ? nullptr : (*live.begin())->getPicture()->getPicture();
    }
};

TEST_F(TutorialSheetsRoadTest, TheArrowGlintsInBurstsAndTheCircleDrawsItselfRound)
{
    startWithPlayer(false);
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    // The first arrow comes once the welcome is answered.
    ASSERT_TRUE(frameUntil(600, [&] { return sheetOf<cGMTutorialArrow>() != nullptr || (pressGotIt(), false); }));
    cPictureFX* fx = (*cGMTutorialArrow::getLive().begin())->getPicture();
    UI::cPicture* arrow = sheetOf<cGMTutorialArrow>();
    EXPECT_EQ(fx->getMode(), cPictureFX::MODE_DELAYED);
    EXPECT_EQ(arrow->getAnimFrameCount(0), 8u);
    // Frames seen while the pause runs, then over a few bursts.
    std::set<unsigned long> frames;
    for (int i = 0; i < 60; ++i) {
        frames.insert(arrow->getAnimFrame(0));
        frame();
    }
    EXPECT_EQ(frames, std::set<unsigned long>{1u}) << "the arrow rests through its first pause";
    for (int i = 0; i < 400 && cGMTutorialArrow::getLive().count(nullptr) == 0 && frames.size() < 6; ++i) {
        frames.insert(arrow->getAnimFrame(0));
        frame();
    }
    EXPECT_GE(frames.size(), 5u) << "the glint runs down the sheet";

    // The lesson put on its milking step at once (the road to it is the
    // lessons' own): the circle round the goat.
    lesson()->startStep(STEP_L1_MILK_COW);
    ASSERT_TRUE(frameUntil(60, [&] { return sheetOf<cGMTutorialCircle>() != nullptr; }));
    EXPECT_EQ((*cGMTutorialCircle::getLive().begin())->getPicture()->getMode(), cPictureFX::MODE_CURVE);
    UI::cPicture* circle = sheetOf<cGMTutorialCircle>();
    ASSERT_EQ(circle->getAnimFrameCount(0), 8u);
    std::vector<unsigned long> drawn;
    for (int i = 0; i < 90; ++i) {
        if (drawn.empty() || drawn.back() != circle->getAnimFrame(0))
            drawn.push_back(circle->getAnimFrame(0));
        frame();
    }
    // From an eighth of the ring to the closed ring, never back.
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_LE(drawn.front(), 2u);
    EXPECT_EQ(drawn.back(), 8u);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
}
} // namespace
