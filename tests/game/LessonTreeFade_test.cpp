// A grown tree drawn over the farmer lets him show through, as a player
// meets it in the lesson of day 2: he plants the fourth yavan apple seed
// behind the front row of the lesson's trees, they grow at the lesson's
// pace, and he stays there while the lesson goes on to the goat's meadow.

#include "game/CampaignPlayer.h"
#include "progression/TutorialSteps.h"
#include "shell/PanelHL.h"
#include "shell/PictureHL.h"
#include "shell/ScreenBox.h"
#include "ui/UIManager.h"
#include "zora/Plant.h"
#include "zora/Soil.h"

#include <gtest/gtest.h>

namespace
{
class LessonTreeFadeTest : public Fixtures::CampaignPlayer
{
protected:
    // The trees whose crown is drawn after the farmer over the middle of
    // his figure: the ones that hide him.
    std::vector<cGMPlant*> treesOverFarmer()
    {
        std::vector<cGMPlant*> over;
        auto* body = dynamic_cast<UI::cPicture*>(farmer()->getMainPicture());
        if (body == nullptr)
            return over;
        const std::array<float, 4> figure = Shell::screenBox(body);
        const Vector2 middle((figure[0] + figure[2]) * 0.5f, (figure[1] + figure[3]) * 0.5f);
        for (iGMTerrainObject* object : game()->getObjectManager()->getPlants()) {
            auto* plant = dynamic_cast<cGMPlant*>(object);
            if (plant == nullptr || plant->getCrownTop() > cGMPlant::TREE_CROWN_TOP ||
                (plant->getState() != cGMPlant::GROW_FRUITS && plant->getState() != cGMPlant::RIPE))
                continue;
            for (cPanelHL* stem : plant->getStems()) {
                UI::cPicture* crown = stem->getPicture();
                const std::array<float, 4> box = Shell::screenBox(crown);
                if (stem->isVisible() && UI::cUIManager::controlLess(body, crown) && middle.x >= box[0] &&
                    middle.x <= box[2] && middle.y >= box[1] && middle.y <= box[3]) {
                    over.push_back(plant);
                    break;
                }
            }
        }
        return over;
    }
};
} // namespace

TEST_F(LessonTreeFadeTest, TheTreeInFrontOfTheFarmerAtTheLastBedLetsHimShowThrough)
{
    ASSERT_NO_FATAL_FAILURE(playAsNewPlayer(2));
    playLessonsUntil(STEP_L2_TAKE_GRASS_SEED);
    ASSERT_EQ(step(), STEP_L2_TAKE_GRASS_SEED);
    // The trees have grown; the farmer stands where he planted the last.
    ASSERT_TRUE(frameUntil(600, [&] { return !treesOverFarmer().empty(); })) << "no grown tree stands over him";
    for (int f = 0; f < 60; ++f)
        frame();
    for (cGMPlant* tree : treesOverFarmer())
        EXPECT_LT(tree->getStems().front()->getPicture()->getCombinedAlpha(), 0.6f) << "the tree hides the farmer";
}

// Day 4's trees grow on the beds the player dug that day with the lesson's
// soil: the farmer set just behind one of them shows through it as well.
TEST_F(LessonTreeFadeTest, ATreeOnABedDugThatDayLetsTheFarmerBehindItShowThrough)
{
    ASSERT_NO_FATAL_FAILURE(playAsNewPlayer(4));
    const size_t bedsAtStart = game()->getObjectManager()->getSoils().size();
    playLessonsUntil(STEP_L4_TAKE_WOOD);
    ASSERT_EQ(step(), STEP_L4_TAKE_WOOD);
    const std::vector<iGMTerrainObject*>& beds = game()->getObjectManager()->getSoils();
    ASSERT_GT(beds.size(), bedsAtStart) << "no bed dug";
    cGMSoil* bed = nullptr;
    ASSERT_TRUE(frameUntil(1200, [&] {
        for (size_t n = bedsAtStart; n < beds.size() && bed == nullptr; ++n)
            if (auto* dug = dynamic_cast<cGMSoil*>(beds[n]); dug != nullptr && dug->getPlant() != nullptr &&
                                                              dug->getPlant()->getState() == cGMPlant::RIPE)
                bed = dug;
        return bed != nullptr;
    })) << "no tree grown on a dug bed";
    farmer()->setPosition(bed->getPosition() - Vector2(0.0f, 24.0f));
    farmer()->updateDeep();
    ASSERT_FALSE(treesOverFarmer().empty()) << "the tree does not stand over him";
    UI::cPicture* crown = bed->getPlant()->getStems().front()->getPicture();
    EXPECT_TRUE(frameUntil(120, [&] { return crown->getCombinedAlpha() < 0.6f; })) << "the tree hides the farmer";
}
