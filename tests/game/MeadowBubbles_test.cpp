// A goat that grazes at its meadow stands with its bubble (hungry, thirsty,
// ready) just over the grass, where the thirsty meadow shows its own water
// bubble and the lesson's hint points. The goat's bubble must not cover the
// meadow's: the player reads both, and a click on the meadow's bubble is for
// the meadow, not the goat (a goat not ready is only chased off). Day 5's
// farm, from its stored start, a goat at each place where goats graze round
// its grass.

#include "game/CampaignPlayer.h"
#include "shell/ScreenBox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class MeadowBubblesTest : public Fixtures::CampaignPlayer
{
protected:
    cGMSoil* meadow() const
    {
        for (cGMSoil* bed : beds()) {
            cGMPlant* plant = plantOf(bed);
            if (alive(plant) && plant->isGrass())
                return bed;
        }
        return nullptr;
    }
};

TEST_F(MeadowBubblesTest, AGrazingGoatsBubbleStandsClearOfItsThirstyMeadowsBubble)
{
    startWithPlayer(false);
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(5));
    cGMSoil* bed = meadow();
    ASSERT_NE(bed, nullptr) << "day 5's farm has no meadow: " << describe();
    cGMPlant* grass = plantOf(bed);
    auto* goat = dynamic_cast<iGMAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
    ASSERT_NE(goat, nullptr) << describe();
    ASSERT_TRUE(bringIntoView(bed->getTerrainOrigin()));
    grass->setState(cGMPlant::NEED_WATER);

    // Where goats stand to eat round a plant (the plants' common file):
    // on either side of it and in front of it.
    const Vector2 places[] = {Vector2(46.0f, 8.0f), Vector2(-46.0f, 8.0f), Vector2(0.0f, 26.0f)};
    const int32_t wants[] = {iGMAnimal::STATE_WANTS_FOOD, iGMAnimal::STATE_WANTS_WATER, iGMAnimal::STATE_READY};
    for (const Vector2& place : places)
        for (int32_t want : wants) {
            SCOPED_TRACE("a goat at " + std::to_string(int(place.x)) + "," + std::to_string(int(place.y)) +
                         " in state " + std::to_string(want));
            goat->setPosition(bed->getTerrainOrigin() + grass->getPosition() + place);
            goat->setState(want);
            frame();
            UI::cPicture* own = grass->getNeedBubble();
            UI::cPicture* goats = goat->getNeedBubble();
            ASSERT_NE(own, nullptr) << "the thirsty meadow shows no bubble";
            ASSERT_NE(goats, nullptr) << "the goat shows no bubble";
            const auto meadowBox = Shell::screenBox(own);
            EXPECT_FALSE(Shell::overlaps(Shell::screenBox(goats), meadowBox))
                << "the goat's bubble covers its meadow's water bubble";

            // A click on the middle of the meadow's bubble is for the meadow.
            const Vector2 centre((meadowBox[0] + meadowBox[2]) * 0.5f, (meadowBox[1] + meadowBox[3]) * 0.5f);
            mouse(SDL_MOUSEMOTION, int(std::lround(centre.x)), int(std::lround(centre.y)));
            frame();
            const iGMTerrainObject* hovered = game()->getObjectManager()->getHovered();
            EXPECT_TRUE(hovered == bed || hovered == grass)
                << "a click on the meadow's bubble is for object kind " << (hovered != nullptr ? hovered->getKind() : -1);
        }
}

} // namespace
