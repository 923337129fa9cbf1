// Deliveries the goal needs, on the shipped effect files: the emitter lets
// the products out one a period, each jumps and then flies into the goal
// strip on menu time, so a paused game does not stop them; the level's end
// deletes what is still on its way without telling the strip.

#include "core/Matrix3.h"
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
class ProductEffectsTest : public Hud::HudStage
{
protected:
    iUIni* productIni() { return resources->getUIni(cFxProductEmitter::CONFIG); }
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
    EXPECT_TRUE(playUntil(0.05f, 400, [&] { return host.collected.size() == 5; }));
    EXPECT_EQ(host.collected, std::vector<eItemType>(5, ITEM_TANGERINE));
    play(0.05f, 0.0f);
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
    // to the side of a positive turn.
    struct Case
    {
        Vector2 start;
        Vector2 end;
        float sign;
    };
    for (const Case& c : {Case{{100, 300}, {700, 300}, -1.0f}, Case{{700, 300}, {100, 300}, 1.0f},
                          Case{{400, 600}, {400, 30}, -1.0f}}) {
        host.itemPoint = c.end;
        auto* fly = new cFxProductFly(c.start, root.get(), ITEM_TANGERINE);
        const Effects::sFlightPath& path = fly->getPath();
        Vector2 direction = c.end - c.start;
        direction.safeNormalize();
        Matrix3 turn;
        turn.makeRotation(c.sign * 1.4f);
        const Vector2 side = direction * turn;
        const Vector2 offset = path.middle - (c.start + direction * (path.middle - c.start).dot(direction));
        EXPECT_GT(offset.dot(side), 0.0f) << c.start.x << "," << c.start.y;
        delete fly;
    }
}

TEST_F(ProductEffectsTest, WithoutMiddleDistanceAFlightGoesStraightAndArrivesAtItsDistance)
{
    productIni()->set(u"FLY", u"middle_distance", u"0, 0");
    host.itemPoint = Vector2(600, 200);
    auto* fly = new cFxProductFly(Vector2(100, 200), root.get(), ITEM_TANGERINE);
    int frames = 0;
    while (host.collected.empty() && frames < 100) {
        play(0.125f, 0.0f);
        ++frames;
        if (host.collected.empty()) {
            EXPECT_FLOAT_EQ(fly->getPosition().y, 200.0f);
        }
    }
    // 500 units at 500 a second.
    EXPECT_EQ(frames, 8);
    EXPECT_EQ(host.collected.size(), 1u);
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
    EXPECT_TRUE(host.collected.empty());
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
    EXPECT_TRUE(playUntil(0.05f, 400, [&] { return host.collected.size() == 3; }));
    play(0.05f, 0.0f);
    EXPECT_TRUE(cFxProductEmitter::isNoneLive());
}
