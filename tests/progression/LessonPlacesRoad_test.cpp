// The places the lessons mark on the ground for a thing in hand, played as
// a player does: the lesson's errands by clicks up to the thing in hand,
// then the hand comes over the middle of the mark as it is drawn and clicks
// once. The thing goes down there and the lesson goes on; a mark drawn
// where no footprint of the thing can lie would leave it in hand. Over a
// free place off the mark its footprint shows red, as the lesson will not
// take it there, and a click leaves it in hand and has the farmer say why:
// a bag's one red cell lies under its own picture.

#include "game/CampaignPlayer.h"
#include "progression/TutorialSteps.h"
#include "shell/PictureFX.h"
#include "shell/PictureHL.h"
#include "shell/ScreenBox.h"
#include "support/DrawnOver.h"
#include "world/Net.h"
#include "world/Terrain.h"
#include "ui/Control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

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
        playLessonsUntil(placing);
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

        // First over a free place off the mark: every footprint mark red,
        // and a click there keeps it in hand.
        cGMNet* net = game()->getTerrain()->getNet();
        ASSERT_NE(net, nullptr);
        bool offTried = false;
        for (const Vector2& off : {Vector2(220, 140), Vector2(-220, 140), Vector2(260, 40), Vector2(0, 200)}) {
            mouse(SDL_MOUSEMOTION, int(at.x + off.x), int(at.y + off.y));
            frame();
            frame();
            if (!net->fits(held->getPosition() + held->getFirstCellOffset(), held->getCellsAmount()))
                continue;
            offTried = true;
            size_t shown = 0;
            for (const UI::cPicture* cell : net->getMarks()) {
                if (!cell->isVisible())
                    continue;
                ++shown;
                EXPECT_EQ(cell->getTextureName(0), net->getRedTexture()) << "a free cell off the mark shows green";
            }
            EXPECT_GT(shown, 0u);
            const uint32_t refusals = farmer()->countRefusals();
            leftClickAt(int(at.x + off.x), int(at.y + off.y));
            EXPECT_TRUE(inHand()) << "put down off the mark";
            EXPECT_EQ(step(), placing);
            {
                frame();
                EXPECT_EQ(farmer()->countRefusals(), refusals + 1) << "a click off the mark says nothing";
                EXPECT_EQ(farmer()->getRefusalReason(), cGMCharacter::REASON_MARKED_PLACE);
                EXPECT_TRUE(farmer()->getRefusalText()->isVisible()) << "the reason is not shown";
                // Seen, not drawn behind the lesson's hint over him: the
                // reason keeps clear of a standing hint, and nothing drawn
                // later covers its words.
                const std::array<float, 4> plate = Shell::screenBox(farmer()->getRefusalPlate());
                for (cGMTutorialHint* hint : cGMTutorialHint::getLive())
                    if (!hint->isLeaving() && hint->isVisible()) {
                        EXPECT_FALSE(Shell::overlaps(plate, hint->getScreenBounds()))
                            << "the reason stands under the lesson's hint";
                    }
                const Vector2 middle((plate[0] + plate[2]) * 0.5f, (plate[1] + plate[3]) * 0.5f);
                const UI::cPicture* over = Fixtures::drawnOver(farmer()->getRefusalText(), farmer(), middle);
                EXPECT_EQ(over, nullptr) << "the reason's words are covered by a " << typeid(*over).name();
                // The thing in hand stays in sight beside the words: they
                // stand over it, where the player looks, not on it.
                auto* picture = dynamic_cast<UI::cPicture*>(held->getMainPicture());
                ASSERT_NE(picture, nullptr);
                const std::array<float, 4> drawn = Shell::screenBox(picture);
                ASSERT_GT(drawn[2], drawn[0]);
                const std::array<float, 4> bubble = Shell::screenBox(farmer()->getRefusalSign());
                EXPECT_FALSE(Shell::overlaps(plate, drawn)) << "the reason covers the thing in hand";
                EXPECT_FALSE(Shell::overlaps(bubble, drawn)) << "the bubble covers the thing in hand";
                // Beside it, where the player looks.
                const std::array<float, 4> words{std::min(plate[0], bubble[0]), std::min(plate[1], bubble[1]),
                                                 std::max(plate[2], bubble[2]), std::max(plate[3], bubble[3])};
                auto apartFrom = [&](const std::array<float, 4>& box) {
                    return std::max(
                        {0.0f, words[0] - box[2], box[0] - words[2], words[1] - box[3], box[1] - words[3]});
                };
                // A bag is held far from him; a moved building may be held
                // where he stands, and then his words over him are by it.
                float apart = apartFrom(drawn);
                if (held->getKind() != OBJECT_KIND_BAG)
                    apart = std::min(apart, apartFrom(Shell::screenBox(farmer()->getBody())));
                EXPECT_LT(apart, 60.0f) << "the words stand " << apart << " px from the thing in hand";
            }
            break;
        }
        EXPECT_TRUE(offTried) << "no free place off the mark to try";

        // The hand comes from aside, rests over the mark, and clicks once.
        for (const Vector2& aside : {Vector2(-60, 40), Vector2(-20, 12), Vector2(0, 0)}) {
            mouse(SDL_MOUSEMOTION, int(at.x + aside.x), int(at.y + aside.y));
            frame();
        }
        frame();
        for (const UI::cPicture* cell : net->getMarks())
            if (cell->isVisible()) {
                EXPECT_EQ(cell->getTextureName(0), net->getGreenTexture()) << "over the mark";
            }
        leftClickAt(int(at.x), int(at.y));
        EXPECT_FALSE(inHand()) << "still in hand after a click over the mark";
        EXPECT_NE(step(), placing);
        // It stands in the middle of the mark, as the mark showed.
        const Vector2 stands = game()->getTerrain()->terrainToScreen(held->getPosition());
        EXPECT_NEAR(stands.x, at.x, 1.0f);
        EXPECT_NEAR(stands.y, at.y, 1.0f);
        // What the farmer said off the mark is no longer so.
        frame();
        EXPECT_FALSE(farmer()->getRefusalPlate()->isVisible()) << "\"Only on the mark\" stands after it went down there";
    }
    // A lesson that sends the player shopping points at the card of what it
    // asks for in the open shop, as the shop button's lesson points at the
    // button: the arrow's tip lies on the card, in front of it.
    void pointsAtItsCardInTheShop(eTutorialStep buying, const char16_t* name)
    {
        SCOPED_TRACE(toUTF8(TutorialSteps::names().getName(buying)));
        playLessonsUntil(buying);
        ASSERT_EQ(step(), buying);
        ASSERT_TRUE(frameUntil(200, [&] { return shopOpen(); }));
        cSHShopButton* card = product(name);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(frameUntil(60, [&] { return card->getButton()->isVisible(); }));
        cGMTutorialArrow* arrow = nullptr;
        ASSERT_TRUE(frameUntil(200, [&] {
            for (cGMTutorialArrow* live : cGMTutorialArrow::getLive())
                if (!live->isDismissed() && live->isVisible() && live->isIdle())
                    arrow = live;
            return arrow != nullptr;
        })) << "no arrow while the lesson asks for the card";
        // At angle 0 the arrow points down; its tip a little short of its end.
        const float turn = arrow->getAngleRadians();
        const Vector2 tip = arrow->getAbsolutePosition() + Vector2(-std::sin(turn) * 30.0f, std::cos(turn) * 30.0f);
        const std::array<float, 4> box = Shell::screenBox(card->getPicture());
        EXPECT_TRUE(tip.x >= box[0] && tip.x <= box[2] && tip.y >= box[1] && tip.y <= box[3])
            << "the tip (" << tip.x << ", " << tip.y << ") is off the card";
        // And it is seen there: nothing of the shop is drawn over it.
        const UI::cPicture* over = Fixtures::drawnOver(arrow->getPicture(), arrow, tip);
        EXPECT_EQ(over, nullptr) << "the arrow is drawn behind "
                                 << (over != nullptr ? typeid(*over->getParent()).name() : "");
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

TEST_F(LessonPlacesRoadTest, TheSeedBagLessonPointsAtItsCardInTheShop)
{
    ASSERT_NO_FATAL_FAILURE(playAsNewPlayer(2));
    pointsAtItsCardInTheShop(STEP_L2_BUY_STRAWBERRY_SEEDS, u"BAG_YAVAN_APPLE");
}

TEST_F(LessonPlacesRoadTest, TheKitchenAndSoilLessonsPointAtTheirCardsInTheShop)
{
    ASSERT_NO_FATAL_FAILURE(playAsNewPlayer(4));
    ASSERT_NO_FATAL_FAILURE(pointsAtItsCardInTheShop(STEP_L4_BUY_POPCORN_MACHINE, u"FACTORY_TANGERINE_JAM"));
    pointsAtItsCardInTheShop(STEP_L4_BUY_SOIL, u"BAG_SOIL");
}
