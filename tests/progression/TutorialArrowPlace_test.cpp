// Where the first lesson's arrows stand on the shipped data, step by step:
// each points at its target without covering the step's hint or the
// interface around the field (the status bar with the sun dial, the skill
// bar, the goal strip), and stays on the screen. Targets under the hint
// or near the top of the screen take the arrow below or beside them. The
// arrows at the status bar's buttons point at their button clear of the
// skill bar right under it.

#include "game/CampaignPlayer.h"
#include "hud/ZoomButton.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialPointers.h"
#include "progression/TutorialSteps.h"
#include "shell/PictureFX.h"
#include "world/ObjectManager.h"
#include "shell/PictureHL.h"
#include "zora/Bag.h"
#include "zora/Plant.h"
#include "zora/Soil.h"
#include "ui/Button.h"
#include "ui/Picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Box = std::array<float, 4>;

Box boxOf(UI::cPicture* picture)
{
    const iGraphics::sSprite& sprite = picture->getSprite();
    const Matrix3& transform = picture->getCombinedTransform();
    Box box{1e30f, 1e30f, -1e30f, -1e30f};
    for (int k = 0; k < 4; ++k) {
        const Vector2 p = transform * Vector2(sprite.corners[k].x + sprite.cornerOffsets[k].x,
                                              sprite.corners[k].y + sprite.cornerOffsets[k].y) +
                          sprite.translation;
        box = {std::min(box[0], p.x), std::min(box[1], p.y), std::max(box[2], p.x), std::max(box[3], p.y)};
    }
    return box;
}

// The skill bar as drawn on the 1024 x 768 screen: its bar of points and
// its buttons under it.
constexpr Box SKILL_BAR{662, 90, 862, 160};

bool overlaps(const Box& a, const Box& b) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; }

// The picture's frame as drawn, turned with it: its four corners on the
// screen.
std::array<Vector2, 4> cornersOf(UI::cPicture* picture)
{
    const iGraphics::sSprite& sprite = picture->getSprite();
    const Matrix3& transform = picture->getCombinedTransform();
    std::array<Vector2, 4> corners;
    for (int k = 0; k < 4; ++k)
        corners[k] = transform * Vector2(sprite.corners[k].x + sprite.cornerOffsets[k].x,
                                         sprite.corners[k].y + sprite.cornerOffsets[k].y) +
                     sprite.translation;
    return corners;
}

// The turned frame shares some area with the box: no axis of either
// separates them.
bool overlaps(const std::array<Vector2, 4>& frame, const Box& box)
{
    const std::array<Vector2, 4> rect{Vector2(box[0], box[1]), Vector2(box[2], box[1]), Vector2(box[2], box[3]),
                                      Vector2(box[0], box[3])};
    const Vector2 axes[] = {Vector2(1.0f, 0.0f), Vector2(0.0f, 1.0f), frame[1] - frame[0], frame[3] - frame[0]};
    for (const Vector2& axis : axes) {
        float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
        for (const Vector2& p : frame) {
            const float d = p.x * axis.x + p.y * axis.y;
            a0 = std::min(a0, d);
            a1 = std::max(a1, d);
        }
        for (const Vector2& p : rect) {
            const float d = p.x * axis.x + p.y * axis.y;
            b0 = std::min(b0, d);
            b1 = std::max(b1, d);
        }
        if (a1 <= b0 || b1 <= a0)
            return false;
    }
    return true;
}

std::string text(const Box& b)
{
    return "(" + std::to_string(int(b[0])) + ", " + std::to_string(int(b[1])) + ")-(" + std::to_string(int(b[2])) +
           ", " + std::to_string(int(b[3])) + ")";
}

class TutorialArrowPlaceTest : public Fixtures::CampaignPlayer
{
protected:
    // The shown hint that was not live before (the step's own), or null.
    static cGMTutorialHint* shownHint(const std::set<cGMTutorialHint*>& before = {})
    {
        cGMTutorialHint* hint = nullptr;
        for (cGMTutorialHint* h : cGMTutorialHint::getLive())
            if (before.count(h) == 0 && !h->isDismissed() && h->isVisible())
                hint = h;
        return hint;
    }
};
} // namespace

TEST_F(TutorialArrowPlaceTest, EveryArrowOfTheFirstLessonPointsAtItsTargetClearOfTheHintAndTheBars)
{
    startWithPlayer(false);
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    // The interface the arrows keep off, on the 1024 x 768 screen.
    const struct
    {
        const char* name;
        Box box;
    } bars[] = {{"status bar and sun dial", {0, 0, 1024, 100}}, {"skill bar", SKILL_BAR},
                {"goal strip", {870, 90, 1024, 350}}};
    const int32_t steps[] = {STEP_L1_TAKE_CORN_SEED, STEP_L1_PLANT_CORN_1, STEP_L1_PLANT_CORN_2,
                             STEP_L1_TAKE_CRATE,     STEP_L1_HARVEST_CORN, STEP_L1_CORN_TO_STOREHOUSE,
                             STEP_L1_TAKE_BUCKET,    STEP_L1_MILK_COW,     STEP_L1_MILK_TO_STOREHOUSE};
    int places[4] = {0, 0, 0, 0};
    for (int32_t s : steps) {
        lesson()->startStep(s);
        const std::string where = "step " + std::to_string(s);
        // Shown and come in (the appear curve has run).
        ASSERT_TRUE(frameUntil(200, [&] {
            for (cGMTutorialArrow* arrow : cGMTutorialArrow::getLive())
                if (!arrow->isDismissed() && arrow->isVisible() && arrow->isIdle())
                    return true;
            return false;
        })) << where;
        frame();
        cGMTutorialHint* hint = shownHint();
        ASSERT_NE(hint, nullptr) << where;
        const Box hintBox = boxOf(hint->getPicture());
        for (cGMTutorialArrow* arrow : cGMTutorialArrow::getLive()) {
            if (arrow->isDismissed() || !arrow->isVisible())
                continue;
            ++places[arrow->getPlace()];
            UI::cPicture* picture = arrow->getPicture()->getPicture();
            const Box box = boxOf(picture);
            EXPECT_FALSE(overlaps(box, hintBox)) << where << ": arrow " << text(box) << " on the hint " << text(hintBox);
            for (const auto& bar : bars)
                EXPECT_FALSE(overlaps(box, bar.box)) << where << ": arrow " << text(box) << " on the " << bar.name;
            EXPECT_TRUE(box[0] >= 0 && box[1] >= 0 && box[2] <= 1024 && box[3] <= 768) << where << ": " << text(box);
            // The arrow's picture points down its own y axis; that way lies
            // the target (its foot, or its middle for an arrow beside it).
            auto* target = dynamic_cast<UI::cControl*>(arrow->getParent());
            ASSERT_NE(target, nullptr) << where;
            const Matrix3& own = picture->getCombinedTransform();
            Vector2 tip = own * Vector2(0.0f, 1.0f) - own * Vector2(0.0f, 0.0f);
            const Vector2 centre((box[0] + box[2]) * 0.5f, (box[1] + box[3]) * 0.5f);
            const Matrix3& at = target->getCombinedTransform();
            Vector2 toFoot = at * Vector2(0.0f, 0.0f) - centre;
            Vector2 toMiddle = at * Vector2(0.0f, -40.0f) - centre;
            auto cosine = [](Vector2 a, Vector2 b) {
                const float la = std::sqrt(a.x * a.x + a.y * a.y), lb = std::sqrt(b.x * b.x + b.y * b.y);
                return la > 0 && lb > 0 ? (a.x * b.x + a.y * b.y) / (la * lb) : 0.0f;
            };
            EXPECT_GT(std::max(cosine(tip, toFoot), cosine(tip, toMiddle)), 0.8f)
                << where << ": the arrow at " << text(box) << " points away from its target; place " << arrow->getPlace()
                << " turned " << arrow->getAngle();
        }
    }
    // Some targets of the lesson lie under the hint or near the top: the
    // arrow then points from elsewhere than above.
    EXPECT_GT(places[cGMTutorialArrow::PLACE_ABOVE], 0);
    EXPECT_GT(places[cGMTutorialArrow::PLACE_BELOW] + places[cGMTutorialArrow::PLACE_LEFT] +
                  places[cGMTutorialArrow::PLACE_RIGHT],
              0);
}

// The first day's harvest points at the two ripe plants while the seed bags
// stand just above their beds: an arrow on a bag hides what the player
// takes next and reads as pointing at the bag.
TEST_F(TutorialArrowPlaceTest, TheFirstHarvestsArrowsLeaveTheSeedBagsInSight)
{
    startWithPlayer(false);
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    ASSERT_TRUE(playUntil(200000, [&] { return step() == STEP_L1_HARVEST_CORN; })) << describe();
    std::vector<cGMTutorialArrow*> arrows;
    ASSERT_TRUE(frameUntil(200, [&] {
        arrows.clear();
        for (cGMTutorialArrow* arrow : cGMTutorialArrow::getLive())
            if (!arrow->isDismissed() && arrow->isVisible() && arrow->isIdle())
                arrows.push_back(arrow);
        return arrows.size() == 2;
    }));
    std::vector<std::pair<std::string, Box>> bags;
    for (iGMTerrainObject* object : game()->getObjectManager()->getObjects()) {
        auto* bag = dynamic_cast<cGMBag*>(object);
        if (bag == nullptr || !bag->isVisible())
            continue;
        const std::string name = "bag " + std::to_string(bag->getClid());
        bags.emplace_back(name, boxOf(bag->getBagPicture()));
        for (cPictureHL* packet : bag->getPortionPictures())
            if (packet->isVisible())
                bags.emplace_back(name + " packet", boxOf(packet));
    }
    ASSERT_FALSE(bags.empty());
    // A whole bob and more, frame by frame.
    for (int f = 0; f < 60; ++f) {
        for (cGMTutorialArrow* arrow : arrows) {
            const Box box = boxOf(arrow->getPicture()->getPicture());
            for (const auto& [name, bagBox] : bags)
                ASSERT_FALSE(overlaps(box, bagBox))
                    << "frame " << f << ": the arrow " << text(box) << " stands on the " << name << " " << text(bagBox);
        }
        frame();
    }
}

// The steps that wait for a button of the status bar (the shop on days 2
// and 4, the move mode on day 3, the zoom when it opens) point at that
// button over the whole bob of the arrow, never standing on the skill bar
// under the status bar (its buttons or its bar of points) nor on the step's
// hint: a player reads an arrow on the skill bar as pointing at a skill.
TEST_F(TutorialArrowPlaceTest, AnArrowAtAButtonOfTheStatusBarStandsClearOfTheSkillBar)
{
    startWithPlayer(false);
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    cGMStatusPanel* status = game()->getStatusPanel();
    auto rectOf = [](UI::iButton* button) {
        const Vector2 at = button->getAbsolutePosition();
        const Vector2 size = button->getSize();
        return Box{at.x - size.x * 0.5f, at.y - size.y * 0.5f, at.x + size.x * 0.5f, at.y + size.y * 0.5f};
    };
    // The whole skill bar: its buttons, and its bar of points above them
    // (an arrow standing on the bar reads as pointing at it).
    std::vector<Box> skills;
    for (int i = 0; i < cGMRatingProgress::SKILL_COUNT; ++i) {
        UI::iButton* button = status->getRating()->getButton(i);
        ASSERT_TRUE(button->isVisible());
        skills.push_back(rectOf(button));
    }
    skills.push_back(SKILL_BAR);
    const struct
    {
        int32_t step;
        UI::iButton* target;
    } cases[] = {{STEP_L2_OPEN_SHOP, status->getShopButton()},          {STEP_L3_TURN_ON_MOVE_MODE, status->getMoveButton()},
                 {STEP_L3_TURN_OFF_MOVE_MODE, status->getMoveButton()}, {STEP_L4_OPEN_SHOP_1, status->getShopButton()},
                 {STEP_L4_OPEN_SHOP_2, status->getShopButton()},        {STEP_C_ZOOM, status->getZoomButton()}};
    const UI::iButton* bar[] = {status->getShopButton(), status->getZoomButton(), status->getMoveButton(),
                                status->getSellButton(), status->getMenuButton()};
    for (const auto& c : cases) {
        const std::string where = "step " + std::to_string(c.step);
        const std::set<cGMTutorialArrow*> before = cGMTutorialArrow::getLive();
        const std::set<cGMTutorialHint*> hintsBefore = cGMTutorialHint::getLive();
        lesson()->startStep(c.step);
        cGMTutorialArrow* arrow = nullptr;
        ASSERT_TRUE(frameUntil(200, [&] {
            for (cGMTutorialArrow* a : cGMTutorialArrow::getLive())
                if (before.count(a) == 0 && !a->isDismissed() && a->isVisible() && a->isIdle())
                    arrow = a;
            return arrow != nullptr;
        })) << where;
        cGMTutorialHint* hint = shownHint(hintsBefore);
        ASSERT_NE(hint, nullptr) << where;
        const Box hintBox = boxOf(hint->getPicture());
        const Box target = rectOf(c.target);
        // A whole bob and more, frame by frame.
        for (int f = 0; f < 60; ++f) {
            UI::cPicture* picture = arrow->getPicture()->getPicture();
            const Box box = boxOf(picture);
            const std::array<Vector2, 4> turned = cornersOf(picture);
            for (size_t i = 0; i < skills.size(); ++i)
                ASSERT_FALSE(overlaps(turned, skills[i]))
                    << where << ": arrow " << text(box) << " on the skill bar " << text(skills[i]);
            ASSERT_FALSE(overlaps(box, hintBox)) << where << ": arrow " << text(box) << " on the hint " << text(hintBox);
            ASSERT_TRUE(box[0] >= 0 && box[1] >= 0 && box[2] <= 1024 && box[3] <= 768) << where << ": " << text(box);
            // Along the arrow from its middle on past its tip, the first
            // button of the status bar met is the step's, close by.
            const Matrix3& own = picture->getCombinedTransform();
            const Vector2 tip = own * Vector2(0.0f, 1.0f) - own * Vector2(0.0f, 0.0f);
            const Vector2 direction = tip * (1.0f / std::sqrt(tip.x * tip.x + tip.y * tip.y));
            const Vector2 centre((box[0] + box[2]) * 0.5f, (box[1] + box[3]) * 0.5f);
            const UI::iButton* met = nullptr;
            float reach = 0.0f;
            for (; reach < 200.0f && met == nullptr; reach += 1.0f) {
                const Vector2 p = centre + direction * reach;
                for (const UI::iButton* button : bar) {
                    const Box r = rectOf(const_cast<UI::iButton*>(button));
                    if (p.x >= r[0] && p.x <= r[2] && p.y >= r[1] && p.y <= r[3])
                        met = button;
                }
            }
            ASSERT_EQ(met, c.target) << where << ": the arrow at " << text(box) << " turned " << arrow->getAngle()
                                     << " points at " << text(target) << "?";
            const float half = std::max(box[2] - box[0], box[3] - box[1]) * 0.5f;
            EXPECT_LT(reach, half + 24.0f) << where << ": the arrow at " << text(box) << " stands " << reach << " from its button";
            frame();
        }
    }
}

// The third day's lesson points at the drinking bowl, which stands among
// the farm's trees: at each of its steps the arrow points at the bowl from
// a place a player reads as the bowl's, on no tree (the field shows no
// tree under its middle or its tip), clear of the hint and on the screen.
TEST_F(TutorialArrowPlaceTest, TheDrinkingBowlsArrowStandsOnNoTree)
{
    startWithPlayer(false);
    ASSERT_NO_FATAL_FAILURE(enterPlayedStart(3));
    const int32_t steps[] = {STEP_L3_COW_WISH_DRINK, STEP_L3_FILL_DRINKING_BOWL, STEP_L3_PICK_UP_DRINKING_BOWL};
    for (int32_t s : steps) {
        const std::string where = "step " + std::to_string(s);
        ASSERT_TRUE(playUntil(200000, [&] { return step() == s; })) << where << ": " << describe();
        iGMTerrainObject* bowl = target(TARGET_DRINKING_BOWL);
        ASSERT_NE(bowl, nullptr) << where;
        cGMTutorialArrow* arrow = nullptr;
        ASSERT_TRUE(frameUntil(200, [&] {
            for (cGMTutorialArrow* live : cGMTutorialArrow::getLive())
                if (!live->isDismissed() && live->getParent() == static_cast<cComponent*>(bowl) && live->isVisible() &&
                    live->isIdle())
                    arrow = live;
            return arrow != nullptr;
        })) << where;
        frame();
        UI::cPicture* picture = arrow->getPicture()->getPicture();
        const Box box = boxOf(picture);
        EXPECT_TRUE(box[0] >= 0 && box[1] >= 0 && box[2] <= 1024 && box[3] <= 768) << where << ": " << text(box);
        if (cGMTutorialHint* hint = shownHint()) {
            EXPECT_FALSE(overlaps(box, boxOf(hint->getPicture()))) << where << ": arrow " << text(box) << " on the hint";
        }
        // Its middle and its tip (a little short of its end, along the way
        // it points).
        const Matrix3& own = picture->getCombinedTransform();
        Vector2 along = own * Vector2(0.0f, 1.0f) - own * Vector2(0.0f, 0.0f);
        along = along * (1.0f / std::sqrt(along.x * along.x + along.y * along.y));
        const Vector2 middle((box[0] + box[2]) * 0.5f, (box[1] + box[3]) * 0.5f);
        const Vector2 tip = middle + along * 28.0f;
        for (const Vector2& at : {middle, tip}) {
            mouse(SDL_MOUSEMOTION, int(at.x), int(at.y));
            frame();
            iGMTerrainObject* under = game()->getObjectManager()->getHovered();
            auto* tree = dynamic_cast<cGMPlant*>(under);
            if (auto* bed = dynamic_cast<cGMSoil*>(under))
                tree = bed->getPlant();
            EXPECT_FALSE(tree != nullptr && tree->isTree())
                << where << ": the arrow " << text(box) << " stands on a tree at (" << int(at.x) << ", " << int(at.y)
                << ")";
        }
        // Pointing at the bowl: from its middle on, the way the arrow points
        // leads to the bowl's foot or middle.
        const Matrix3& at = bowl->getCombinedTransform();
        auto cosine = [](Vector2 a, Vector2 b) {
            const float la = std::sqrt(a.x * a.x + a.y * a.y), lb = std::sqrt(b.x * b.x + b.y * b.y);
            return la > 0 && lb > 0 ? (a.x * b.x + a.y * b.y) / (la * lb) : 0.0f;
        };
        const Vector2 toFoot = at * Vector2(0.0f, 0.0f) - middle;
        const Vector2 toMiddle = at * Vector2(0.0f, -20.0f) - middle;
        EXPECT_GT(std::max(cosine(along, toFoot), cosine(along, toMiddle)), 0.8f)
            << where << ": the arrow at " << text(box) << " points away from the bowl";
    }
}

