// The popup hints of a level point their clouds' tails at what they
// describe: each skill button of the skill bar and each goal counter, hovered
// as a player does on the shipped data, opens a cloud whose tip (found from
// the picture's pixels) touches the hovered area, the whole cloud on the
// screen.

#include "game/CampaignPlayer.h"
#include "hud/Counter.h"
#include "hud/PopupHint.h"
#include "hud/RatingProgress.h"
#include "hud/StatusPanel.h"
#include "hud/TaskRequestPanel.h"
#include "support/HintClouds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PopupCloudsTest : public Fixtures::CampaignPlayer
{
protected:
    // Rests the mouse on the hint until its cloud has opened, then leaves.
    void checkCloud(cPopupHint* hint, const Vector2& tip, const std::string& name)
    {
        const Vector2 at = hint->getAbsolutePosition();
        mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
        ASSERT_TRUE(frameUntil(120, [&] { return hint->isCloudShown() && hint->isReady(); })) << name;
        EXPECT_TRUE(Fixtures::pointsAt(hint->getCloud(), tip, Fixtures::hoverBoxOf(hint), Fixtures::wholeScreen()))
            << name;
        mouse(SDL_MOUSEMOTION, int(Fixtures::wholeScreen().x2 * 0.5f), int(Fixtures::wholeScreen().y2 * 0.6f));
        ASSERT_TRUE(frameUntil(120, [&] { return !hint->isCloudShown() && hint->isReady(); })) << name;
    }
};

TEST_F(PopupCloudsTest, SkillAndGoalCloudsPointTheirTailsAtWhatTheyDescribe)
{
    const Vector2 tip = Fixtures::cloudTailTip(m_data);
    ASSERT_GT(tip.y, 0.0f);
    startWithPlayer();
    enterLevel(5, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();

    cGMRatingProgress* bar = game()->getStatusPanel()->getRating();
    for (int skill = 0; skill < cGMRatingProgress::SKILL_COUNT; ++skill)
        checkCloud(bar->getHint(skill), tip, "skill " + std::to_string(skill));

    int goals = 0;
    for (cGMCounter* counter : game()->getTaskRequestPanel()->getCounters()) {
        if (!counter->isVisible())
            continue;
        ++goals;
        checkCloud(counter->getHint(), tip, "goal " + std::to_string(goals));
    }
    EXPECT_GT(goals, 0);
}
} // namespace
