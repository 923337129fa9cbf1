// A factory's "Needs" sign is read wherever the factory stands: on a
// crowded farm of the shipped data, played through the real level, what
// stands on the field before a factory (a palm's fronds, a roof lower down)
// is not drawn over the sign's icon and words.

#include "game/CampaignPlayer.h"
#include "support/DrawnOver.h"
#include "support/ScreenBoxes.h"
#include "zora/Factory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class FieldSignsTest : public Fixtures::CampaignPlayer
{
protected:
    // A late day whose farm holds every factory, a palm among them.
    static constexpr int CROWDED_DAY = 42;
};

TEST_F(FieldSignsTest, NothingOnTheFieldIsDrawnOverAFactorysSign)
{
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(CROWDED_DAY));
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    const int waitFrames = static_cast<int>(cGMFactory::WAIT_DELAY * 1000.0f / 16.0f) + 30;
    frameUntil(waitFrames, [] { return false; });
    int signs = 0;
    for (cGMFactory* factory : factories()) {
        if (factory->getWaitShown() == cGMFactory::WAIT_NONE)
            continue;
        SCOPED_TRACE("factory of type " + std::to_string(factory->getClid()));
        bringIntoView(factory->getTerrainOrigin());
        // The hand rests on the factory's foot, off its sign.
        const Vector2 foot = game()->getTerrain()->terrainToScreen(factory->getTerrainOrigin());
        mouse(SDL_MOUSEMOTION, int(foot.x), int(foot.y) + 40);
        frame();
        if (factory->getWaitShown() == cGMFactory::WAIT_NONE || !factory->getWaitPlate()->isVisible())
            continue;
        ++signs;
        const Fixtures::ScreenBox icon = Fixtures::screenBoxOf(factory->getWaitIcon());
        const Fixtures::ScreenBox words = Fixtures::screenBoxOf(factory->getWaitText());
        for (const Vector2& point : {Vector2((icon.x1 + icon.x2) / 2, (icon.y1 + icon.y2) / 2),
                                     Vector2((words.x1 + words.x2) / 2, (words.y1 + words.y2) / 2)}) {
            const UI::cPicture* over = Fixtures::drawnOver(factory->getWaitPlate(), factory, point);
            EXPECT_EQ(over, nullptr) << "drawn over the sign at " << point.x << "," << point.y << ": "
                                     << (over != nullptr ? toUTF8(over->getTextureName(0)).c_str() : "");
        }
    }
    EXPECT_GT(signs, 0) << "no factory of the day shows its sign";
}
} // namespace
