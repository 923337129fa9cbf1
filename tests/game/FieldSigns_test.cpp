// A factory's "Needs" sign is read wherever the factory stands: on a
// crowded farm of the shipped data, played through the real level, what
// stands on the field before a factory (a palm's fronds, a roof lower down)
// is not drawn over the sign's icon and words. Signs of factories short of
// goods at once each stand at their own factory. An animal's bubble (its
// ready star) drawn over the farmer as he works beside it steps off his
// figure, and stands at home again once he has gone.

#include "game/CampaignPlayer.h"
#include "support/DrawnOver.h"
#include "shell/ScreenBox.h"
#include "support/ScreenBoxes.h"
#include "shell/ScreenCover.h"
#include "workers/Character.h"
#include "zora/Animal.h"
#include "zora/Factory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class FieldSignsTest : public Fixtures::CampaignPlayer
{
protected:
    // A late day whose farm holds every factory, a palm among them.
    static constexpr int CROWDED_DAY = 42;
    // A day whose farm holds one of each factory, several of them short of
    // goods at its start, side by side under the top bar.
    static constexpr int NEEDY_DAY = 26;

    void waitForSigns()
    {
        const int waitFrames = static_cast<int>(cGMFactory::WAIT_DELAY * 1000.0f / 16.0f) + 30;
        frameUntil(waitFrames, [] { return false; });
    }
};

TEST_F(FieldSignsTest, NothingOnTheFieldIsDrawnOverAFactorysSign)
{
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(CROWDED_DAY));
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    waitForSigns();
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

// Factories short of goods at once, side by side: each shown sign stands at
// its own factory (over its picture or just above its roof), where a player
// reads it as that one's, never under the bars of the interface, over
// another shown sign or over a bag, whose clicks it would take for its
// factory. A sign with no such place waits its turn.
TEST_F(FieldSignsTest, SignsShownAtOnceEachStandAtTheirOwnFactory)
{
    startWithPlayer();
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(NEEDY_DAY));
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    waitForSigns();
    std::vector<Shell::Box> bags;
    for (size_t n = 0; iGMTerrainObject* bag = objectOfKind(OBJECT_KIND_BAG, n); ++n)
        bags.push_back(Shell::screenBox(dynamic_cast<UI::cPicture*>(bag->getMainPicture())));
    ASSERT_FALSE(bags.empty());
    const std::vector<Shell::Box> bars = cScreenCover::coveredBoxes();
    std::vector<Shell::Box> shown;
    int waiting = 0;
    for (cGMFactory* factory : factories()) {
        if (factory->getWaitShown() == cGMFactory::WAIT_NONE)
            continue;
        ++waiting;
        if (!factory->getWaitPlate()->isVisible())
            continue;
        SCOPED_TRACE("factory of type " + std::to_string(factory->getClid()));
        const Shell::Box plate = Shell::screenBox(factory->getWaitPlate());
        const Shell::Box roof = Shell::screenBox(dynamic_cast<UI::cPicture*>(factory->getMainPicture()));
        const Vector2 middle((plate[0] + plate[2]) * 0.5f, (plate[1] + plate[3]) * 0.5f);
        EXPECT_TRUE(middle.x > roof[0] && middle.x < roof[2] && middle.y > roof[1] - (plate[3] - plate[1]) &&
                    middle.y < roof[3])
            << "the sign stands at " << middle.x << "," << middle.y << ", away from its factory at " << roof[0] << ","
            << roof[1] << " - " << roof[2] << "," << roof[3];
        for (const Shell::Box& bar : bars)
            EXPECT_FALSE(Shell::overlaps(plate, bar)) << "the sign stands under the interface at " << bar[0] << ","
                                                      << bar[1];
        for (const Shell::Box& bag : bags)
            EXPECT_FALSE(Shell::overlaps(plate, bag)) << "the sign stands over a bag at " << bag[0] << "," << bag[1];
        for (const Shell::Box& other : shown)
            EXPECT_FALSE(Shell::overlaps(plate, other)) << "the sign covers another";
        shown.push_back(plate);
    }
    EXPECT_GE(waiting, 3) << "the day's factories are not short of goods at once: the road shows nothing";
    EXPECT_GT(shown.size(), 1u) << "no two factories show their signs";
}
} // namespace
