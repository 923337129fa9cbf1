// A factory's "Needs" sign is read wherever the factory stands: on a
// crowded farm of the shipped data, played through the real level, what
// stands on the field before a factory (a palm's fronds, a roof lower down)
// is not drawn over the sign's icon and words. An animal's bubble (its
// ready star) drawn over the farmer as he works beside it steps off his
// figure, and stands at home again once he has gone.

#include "game/CampaignPlayer.h"
#include "support/DrawnOver.h"
#include "shell/ScreenBox.h"
#include "support/ScreenBoxes.h"
#include "workers/Character.h"
#include "zora/Animal.h"
#include "zora/Factory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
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

TEST_F(FieldSignsTest, AnAnimalsStarStepsOffTheFarmerBesideItAndHomeWhenHeLeaves)
{
    // A day past the lessons whose goats give milk.
    constexpr int GOATS_DAY = 6;
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(GOATS_DAY));
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    auto* goat = dynamic_cast<iGMAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
    ASSERT_NE(goat, nullptr);
    UI::cPicture* star = goat->getReadyIcon();
    ASSERT_TRUE(frameUntil(30000, [&] { return star->isVisible() && goat->isWaitingForCollect(); })) << describe();
    const float homeX = star->getPosition().x;
    const auto overFarmer = [&] {
        const std::array<float, 4> box = Shell::screenBox(star);
        for (const std::array<float, 4>& figure : cGMCharacter::figureBoxes())
            if (Shell::overlaps(box, figure))
                return true;
        return false;
    };

    // He stands just behind the goat, as at the bed behind it: drawn in
    // front of him, the star stood over his face.
    for (const float across : {-10.0f, 0.0f, 10.0f}) {
        SCOPED_TRACE("the farmer " + std::to_string(across) + " across from the goat");
        bringIntoView(goat->getPosition());
        farmer()->setPosition(goat->getPosition() + Vector2(across, -12.0f));
        frame();
        frame();
        ASSERT_EQ(cGMCharacter::figureBoxes().size(), 1u);
        EXPECT_FALSE(overFarmer()) << "the star stands over the farmer";
        const std::array<float, 4> box = Shell::screenBox(star);
        const std::array<float, 4> figure = cGMCharacter::figureBoxes().front();
        EXPECT_LE(std::fabs(star->getPosition().x - homeX) * goat->getAbsoluteScale().x,
                  (box[2] - box[0]) + (figure[2] - figure[0]))
            << "the star went farther than clear of him";
    }

    // He walks off: the star stands over its goat again.
    farmer()->setPosition(goat->getPosition() + Vector2(400.0f, 0.0f));
    frame();
    EXPECT_FLOAT_EQ(star->getPosition().x, homeX);
}
} // namespace
