// Deliveries the goal needs, on the shipped effect files: the emitter lets
// the products out one a period, each jumps and then flies into the goal
// strip on menu time, so a paused game does not stop them; the level's end
// deletes what is still on its way without telling the strip.

#include "core/Matrix3.h"
#include "hud/Counter.h"
#include "hud/FxHamster.h"
#include "hud/FxMoution.h"
#include "hud/FxProduct.h"
#include "hud/DialogStage.h"
#include "core/UIni.h"
#include "ui/Picture.h"
#include "zora/HamsterPile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>

namespace
{
// The goal asks for more tangerines than any test delivers: the level's goal
// strip counts each arriving one down and none empties its counter.
constexpr int32_t DEMAND = 10;

class ProductEffectsTest : public Hud::DialogStage
{
protected:
    void SetUp() override
    {
        DialogStage::SetUp();
        cGMLevelTask& goal = goalOf(1);
        goal.neededItems = {{ITEM_TANGERINE, DEMAND}};
        goal.demandedItems = goal.neededItems;
        strip = makeGoalStrip();
        strip->layoutItems();
        ASSERT_EQ(counted(), 0);
    }
    iUIni* productIni() { return resources->getUIni(cFxProductEmitter::CONFIG); }
    // The tangerines the goal strip has counted in.
    int32_t counted() const
    {
        for (const cGMCounter* counter : strip->getCounters())
            if (counter->getItem() == ITEM_TANGERINE)
                return DEMAND - counter->getCount();
        ADD_FAILURE() << "the strip shows no tangerine";
        return -1;
    }

    cGMTaskRequestPanel* strip = nullptr;
};

// A component the emitter wakes when its last product has left.
class Sleeper : public cComponent
{
public:
    Sleeper() : cComponent(nullptr) {}
};
} // namespace

TEST_F(ProductEffectsTest, FiveProductsLeaveOneAPeriodApartAndWakeTheHamsterWithTheLast)
{
    Sleeper hamster;
    const std::list<eItemType> products(5, ITEM_TANGERINE);
    auto* emitter = new cFxProductEmitter(Vector2(200, 300), products, &hamster);
    const float period = emitter->getPeriod();
    ASSERT_GT(period, 0.1f);

    // The game is paused (a shop is open): the products come out on menu time.
    std::vector<float> leaving;
    float now = 0.0f;
    size_t left = 0;
    for (int frame = 0; frame < 60 && leaving.size() < 5; ++frame) {
        play(0.1f, 0.0f);
        now += 0.1f;
        const size_t out = 5 - (cFxProductEmitter::isNoneLive() ? 0 : emitter->getProducts().size());
        if (out > left) {
            ASSERT_EQ(out, left + 1) << "at most one product a frame";
            leaving.push_back(now);
            left = out;
        }
        EXPECT_EQ(hamster.isActive(), out == 5) << "the hamster waits for the last needed product";
    }
    ASSERT_EQ(leaving.size(), 5u);
    EXPECT_FLOAT_EQ(leaving[0], 0.1f) << "the first product leaves in the emitter's first frame";
    for (size_t i = 1; i < leaving.size(); ++i)
        EXPECT_GE(leaving[i] - leaving[i - 1], period - 1e-4f);

    // Every product jumps, flies and is counted in by the strip.
    EXPECT_TRUE(playUntil(0.05f, 400, [&] { return counted() == 5; }));
    play(0.05f, 0.0f);
    EXPECT_EQ(counted(), 5);
    EXPECT_TRUE(cFxProductEmitter::isNoneLive());
    EXPECT_TRUE(cFxProduct::isNoneLive());
    EXPECT_TRUE(cFxProductFly::isNoneLive());
}

TEST_F(ProductEffectsTest, AProductShowsItsOwnPictureAndFliesWithAGlowAndATrail)
{
    auto* product = new cFxProduct(Vector2(100, 100), ITEM_TANGERINE);
    EXPECT_EQ(product->getPicture()->getTextureName(0), WString(u"Game/Items/product_tangerine.png"));
    ASSERT_TRUE(playUntil(0.05f, 100, [] { return !cFxProductFly::isNoneLive(); }));
    cFxProductFly* fly = *cFxProductFly::getLive().begin();
    EXPECT_EQ(fly->getTextureName(0), WString(u"Game/Items/product_tangerine.png"));
    EXPECT_TRUE(playUntil(0.02f, 100, [] { return !cFxMoution::isNoneLive(); })) << "the flight leaves ghosts";
}

TEST_F(ProductEffectsTest, FlightsBendToOppositeSidesByTheirDirection)
{
    // Seen along the line from start to end, a flight to the right bends to
    // the side a negative turn of its direction points to, one to the left
    // to the side of a positive turn. Every flight ends at the strip's
    // tangerine; the cases start left of it, right of it and below it.
    struct Case
    {
        Vector2 fromEnd;
        float sign;
    };
    for (const Case& c : {Case{{-600, 0}, -1.0f}, Case{{600, 0}, 1.0f}, Case{{0, 570}, -1.0f}}) {
        const Vector2 start = strip->getItemPoint(ITEM_TANGERINE) + c.fromEnd;
        auto* fly = new cFxProductFly(start, root.get(), ITEM_TANGERINE);
        const Effects::sFlightPath& path = fly->getPath();
        EXPECT_EQ(path.end, strip->getItemPoint(ITEM_TANGERINE)) << "the shipped flight has no end offset";
        Vector2 direction = path.end - start;
        direction.safeNormalize();
        Matrix3 turn;
        turn.makeRotation(c.sign * 1.4f);
        const Vector2 side = direction * turn;
        const Vector2 offset = path.middle - (start + direction * (path.middle - start).dot(direction));
        EXPECT_GT(offset.dot(side), 0.0f) << c.fromEnd.x << "," << c.fromEnd.y;
        delete fly;
    }
}

TEST_F(ProductEffectsTest, WithoutMiddleDistanceAFlightGoesStraightAndArrivesAtItsDistance)
{
    productIni()->set(u"FLY", u"middle_distance", u"0, 0");
    const Vector2 end = strip->getItemPoint(ITEM_TANGERINE);
    auto* fly = new cFxProductFly(end - Vector2(500, 0), root.get(), ITEM_TANGERINE);
    int frames = 0;
    while (counted() == 0 && frames < 100) {
        play(0.125f, 0.0f);
        ++frames;
        if (counted() == 0) {
            EXPECT_FLOAT_EQ(fly->getPosition().y, end.y);
        }
    }
    // 500 units at 500 a second.
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(counted(), 1);
}

TEST_F(ProductEffectsTest, TheLevelsEndDeletesProductsOnTheirWayWithoutCountingThem)
{
    new cFxProductEmitter(Vector2(200, 300), std::list<eItemType>(3, ITEM_TANGERINE), nullptr);
    for (int i = 0; i < 12; ++i)
        play(0.1f, 0.1f);
    ASSERT_FALSE(cFxProduct::isNoneLive() && cFxProductFly::isNoneLive());
    ASSERT_GT(LevelEffects::countLive(), 0u);
    LevelEffects::destroyAll();
    EXPECT_EQ(LevelEffects::countLive(), 0u);
    play(0.1f, 0.1f);
    EXPECT_EQ(counted(), 0);
}

// The storehouse is sold while the goods of its last delivery fly to the
// goal strip: the hamster's products waiting for them go with it, and the
// goods fly on and are counted in without waking them.
TEST_F(ProductEffectsTest, GoodsFlyOnWhenTheStorehouseWithTheHamstersWaitingProductsGoes)
{
    cGMHamsterPile pile(nullptr);
    auto* storehouse = new UI::cPanel(root.get());
    auto* waiting = new cFxHamsterEmitter(storehouse, &pile, std::list<eItemType>(2, ITEM_MILK));
    waiting->deactivate();
    new cFxProductEmitter(Vector2(200, 300), std::list<eItemType>(3, ITEM_TANGERINE), waiting);
    play(0.1f, 0.0f);
    delete storehouse;
    EXPECT_TRUE(cFxHamsterEmitter::isNoneLive());
    EXPECT_TRUE(playUntil(0.05f, 400, [&] { return counted() == 3; }));
    play(0.05f, 0.0f);
    EXPECT_TRUE(cFxProductEmitter::isNoneLive());
}
