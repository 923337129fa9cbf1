// The places the lessons mark on the ground for a thing in hand, played as
// a player does: the lesson's errands by clicks up to the thing in hand,
// then the hand comes over the middle of the mark as it is drawn and clicks
// once. The thing goes down there and the lesson goes on; a mark drawn
// where no footprint of the thing can lie would leave it in hand.

#include "game/CampaignPlayer.h"
#include "progression/TutorialSteps.h"
#include "ui/Control.h"

#include <gtest/gtest.h>

namespace
{
class LessonPlacesRoadTest : public Fixtures::CampaignPlayer
{
protected:
    // Plays the lesson up to the step that puts a thing down on the place
    // marked for it, then clicks once over the middle of the mark.
    void putDownOverTheMark(int level, eTutorialStep placing, eTutorialTarget marked)
    {
        ASSERT_NO_FATAL_FAILURE(playAsNewPlayer(level));
        for (int i = 0; i < 2000 && step() != placing && playing(); ++i)
            if (!lessonErrand())
                for (int f = 0; f < 10; ++f)
                    frame();
        ASSERT_EQ(step(), placing);
        cGMObjectManager* field = game()->getObjectManager();
        auto inHand = [&] { return field->getCarried() != nullptr || field->getMoved() != nullptr; };
        ASSERT_TRUE(inHand());
        iGMTerrainObject* held = field->getCarried() != nullptr ? field->getCarried() : field->getMoved();
        iGMTerrainObject* mark = target(marked);
        ASSERT_NE(mark, nullptr);
        ASSERT_TRUE(mark->isVisible());
        ASSERT_NE(mark->getMainPicture(), nullptr);
        const Vector2 at = mark->getMainPicture()->getAbsolutePosition();
        // The hand comes from aside, rests over the mark, and clicks once.
        for (const Vector2& aside : {Vector2(-60, 40), Vector2(-20, 12), Vector2(0, 0)}) {
            mouse(SDL_MOUSEMOTION, int(at.x + aside.x), int(at.y + aside.y));
            frame();
        }
        frame();
        leftClickAt(int(at.x), int(at.y));
        EXPECT_FALSE(inHand()) << "still in hand after a click over the mark";
        EXPECT_NE(step(), placing);
        // It stands in the middle of the mark, as the mark showed.
        const Vector2 stands = game()->getTerrain()->terrainToScreen(held->getPosition());
        EXPECT_NEAR(stands.x, at.x, 1.0f);
        EXPECT_NEAR(stands.y, at.y, 1.0f);
    }
};
} // namespace

TEST_F(LessonPlacesRoadTest, TheBoughtSeedBagGoesDownOnTheFirstClickOverItsMark)
{
    putDownOverTheMark(2, STEP_L2_PLACE_STRAWBERRY_SEEDS, TARGET_BAG_HIGHLIGHT);
}

TEST_F(LessonPlacesRoadTest, TheMovedBowlGoesDownOnTheFirstClickOverItsMark)
{
    putDownOverTheMark(3, STEP_L3_PUT_DOWN_DRINKING_BOWL, TARGET_BOWL_HIGHLIGHT);
}
