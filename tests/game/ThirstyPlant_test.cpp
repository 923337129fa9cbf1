// A thirsty plant on a crowded farm (day 7: melons among tangerine and
// apple trees) is shown where it is drawn: the hint's arrow points at the
// plant itself, low over a vine as high over a tree, and its water bubble
// stands over it. A click on the arrow's tip or on the bubble is a click on
// that plant, and with water in the bucket the farmer waters it. On the
// shipped data through the real level, one case per crop the farm grows.

#include "game/CampaignPlayer.h"
#include "shell/ScreenBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
class ThirstyPlantTest : public Fixtures::CampaignPlayer
{
protected:
    cGMTerrain* terrain() const { return game()->getTerrain(); }
    // The bed of a living plant of the crop farthest from the animals (a
    // goat grazing in front of a tree takes the clicks there), or null.
    cGMSoil* bedOf(int32_t crop) const
    {
        cGMSoil* best = nullptr;
        float bestRoom = -1.0f;
        for (cGMSoil* bed : beds()) {
            cGMPlant* plant = plantOf(bed);
            if (!alive(plant) || plant->getCropKind() != crop || plant->getState() == cGMPlant::NEED_WATER)
                continue;
            float room = 1e9f;
            for (iGMTerrainObject* object : game()->getObjectManager()->getObjects())
                if (dynamic_cast<iGMFieldAnimal*>(object) != nullptr)
                    room = std::min(room, (object->getPosition() - bed->getPosition()).length());
            if (room > bestRoom) {
                best = bed;
                bestRoom = room;
            }
        }
        return best;
    }
    cGMTutorialArrow* arrowOf(const iGMTerrainObject* bed) const
    {
        for (cGMTutorialArrow* arrow : cGMTutorialArrow::getLive())
            if (!arrow->isDismissed() && arrow->getParent() == static_cast<const cComponent*>(bed))
                return arrow;
        return nullptr;
    }
    // What the field takes a click at the screen point for.
    iGMTerrainObject* under(const Vector2& at)
    {
        mouse(SDL_MOUSEMOTION, int(std::lround(at.x)), int(std::lround(at.y)));
        frame();
        return game()->getObjectManager()->getHovered();
    }
    // A hint about something else (the order's other goods) is put away
    // with Got it, as a player would.
    void putAwayOtherHints()
    {
        for (int n = 0; n < 60 * 3; ++n) {
            if (answerHint())
                continue;
            frame();
        }
    }
    // Water in the farmer's bucket; a hint that came on the way is put
    // away and the errand tried again.
    bool fetchWater()
    {
        for (int attempt = 0; attempt < 3 && carried(ITEM_WATER) == 0; ++attempt) {
            putAwayOtherHints();
            if (carried(ITEM_EMPTY_WATER) == 0 && (!click(objectOfType(OBJECT_TYPE_BUCKETS)) || !farmerDone()))
                continue;
            click(objectOfType(OBJECT_TYPE_WELL));
            farmerDone();
        }
        putAwayOtherHints();
        return carried(ITEM_WATER) > 0;
    }
    static bool isOf(const iGMTerrainObject* hovered, const cGMSoil* bed)
    {
        return hovered != nullptr && (hovered == bed || hovered == plantOf(bed));
    }
    static std::string nameOf(const iGMTerrainObject* object)
    {
        if (object == nullptr)
            return "nothing";
        std::string name = "kind " + std::to_string(object->getKind()) + " type " + std::to_string(object->getClid());
        if (const auto* bed = dynamic_cast<const cGMSoil*>(object->getOwner()))
            if (const cGMPlant* plant = plantOf(bed))
                name += " (a plant of crop " + std::to_string(plant->getCropKind()) + ")";
        return name;
    }
};

TEST_F(ThirstyPlantTest, TheHintAndTheBubbleStandOnTheThirstyPlantAndAClickThereWatersIt)
{
    startWithPlayer(false);
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(7));
    const struct
    {
        const char* crop;
        int32_t kind;
    } cases[] = {
        {"melon (a low vine)", ITEM_MELON},
        {"tangerine (a tree)", ITEM_TANGERINE},
        {"yavan apple (a tree)", ITEM_YAVAN_APPLE},
        {"carambola (a tree with hanging fruit)", ITEM_CARAMBOLA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crop);
        cGMSoil* bed = bedOf(c.kind);
        ASSERT_NE(bed, nullptr) << "day 7's farm grows no " << c.crop << ": " << describe();
        cGMPlant* plant = plantOf(bed);
        putAwayOtherHints();
        ASSERT_TRUE(frameUntil(60 * 12, [&] { return step() == STEP_NONE; })) << "another hint holds the screen";
        ASSERT_TRUE(bringIntoView(bed->getTerrainOrigin()));
        lesson()->shownHints.erase(EVENT_C_PLANT_WATER);
        plant->setState(cGMPlant::NEED_WATER);
        ASSERT_EQ(step(), STEP_C_PLANT_WATER) << describe();
        cGMTutorialArrow* arrow = nullptr;
        ASSERT_TRUE(frameUntil(120, [&] {
            arrow = arrowOf(bed);
            return arrow != nullptr && arrow->isVisible() && arrow->isReady();
        })) << "no arrow on the bed";

        // The arrow's tip, as the arrow turns (at angle 0 it points down),
        // a little short of its end; an animal that strolls by in front
        // is waited out.
        iGMTerrainObject* atTip = nullptr;
        for (; (arrow = arrowOf(bed)) != nullptr;) {
            const float turn = arrow->getAngleRadians();
            const Vector2 tip =
                arrow->getAbsolutePosition() + Vector2(-std::sin(turn) * 34.0f, std::cos(turn) * 34.0f);
            atTip = under(tip);
            if (dynamic_cast<iGMFieldAnimal*>(atTip) == nullptr)
                break;
        }
        ASSERT_NE(arrow, nullptr) << "animals stood in front of the plant while its arrow stood";
        EXPECT_TRUE(isOf(atTip, bed)) << "the arrow's tip is on " << nameOf(atTip);

        // The bubble's point lies on the plant as drawn: between the top of
        // its crown and its foot, and within its width.
        UI::cPicture* bubble = plant->getNeedBubble();
        ASSERT_NE(bubble, nullptr);
        const auto box = Shell::screenBox(bubble);
        ASSERT_GT(box[2] - box[0], 8.0f) << "its picture loaded";
        const Vector2 foot = terrain()->terrainToScreen(bed->getTerrainOrigin() + plant->getPosition());
        const Vector2 crown =
            terrain()->terrainToScreen(bed->getTerrainOrigin() + plant->getPosition() + Vector2(0.0f, plant->getCrownTop()));
        const float scale = terrain()->terrainToScreen(bed->getTerrainOrigin() + Vector2(64.0f, 0.0f)).x -
                            terrain()->terrainToScreen(bed->getTerrainOrigin()).x;
        const Vector2 point((box[0] + box[2]) * 0.5f, box[3]);
        EXPECT_GE(point.y, crown.y) << "the bubble stands above the plant's crown";
        EXPECT_LE(point.y, foot.y) << "the bubble stands below the plant";
        EXPECT_LT(std::fabs(point.x - foot.x), scale) << "the bubble stands beside the plant";

        // With water in the bucket, a click on the bubble waters the plant.
        ASSERT_TRUE(fetchWater()) << describe();
        ASSERT_EQ(plant->getState(), cGMPlant::NEED_WATER) << "the plant was watered on the way";
        ASSERT_TRUE(bringIntoView(bed->getTerrainOrigin()));
        const auto now = Shell::screenBox(plant->getNeedBubble());
        const Vector2 centre((now[0] + now[2]) * 0.5f, now[1] + (now[3] - now[1]) * 0.3f);
        iGMTerrainObject* atBubble = under(centre);
        EXPECT_TRUE(isOf(atBubble, bed)) << "the bubble is on " << nameOf(atBubble);
        leftClickAt(int(std::lround(centre.x)), int(std::lround(centre.y)));
        frame();
        EXPECT_EQ(game()->getWaypointManager()->countWaypointsTo(bed), 1u) << "no order on the plant";
        EXPECT_TRUE(farmerDone());
        EXPECT_NE(plant->getState(), cGMPlant::NEED_WATER) << "the plant was not watered";
        lesson()->completeStep(STEP_C_PLANT_WATER);
    }
}

} // namespace
