// Unneeded products and the storehouse's hamster on the shipped effect
// file, with a pile of a few places: products fly onto the pile one a
// period once the emitter runs, the hamster comes out, eats them one by one
// (growing), waits, walks back and hides, all on game time.

#include "hud/FxHamster.h"
#include "zora/HamsterPile.h"
#include "hud/DialogStage.h"
#include "core/UIni.h"
#include "ui/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <set>

namespace
{
// The heap beside the storehouse: three places, products in landing order.
class Pile : public iGMHamsterPile
{
public:
    // Hands out the places in list order, moving each from free to used. With all three taken it
    // answers position instead and records nothing, so a fourth product still gets somewhere to
    // land and used never holds more than three points.
    Vector2 takeSlot() override
    {
        if (free.empty())
            return position;
        const Vector2 slot = free.front();
        free.pop_front();
        used.insert(slot);
        return slot;
    }
    // Gives back only a point that used still holds, at the end of the queue. A second release of
    // the same point does nothing, so free and used always add up to the same three places.
    void releaseSlot(const Vector2& point) override
    {
        if (used.erase(point) > 0)
            free.push_back(point);
    }
    void addProduct(iGMPileProduct* product) override { products.push_back(product); }
    // Harmless for a product that popProduct has already taken out, since removing an absent
    // pointer leaves the list as it is.
    void removeProduct(iGMPileProduct* product) override { products.remove(product); }
    bool hasProducts() const override { return !products.empty(); }
    // The oldest product goes first. It is told while it is still the front, then leaves the list;
    // its place stays in used until releaseSlot is called. An empty pile counts nothing, so eaten
    // is the number of products really taken.
    void popProduct() override
    {
        if (products.empty())
            return;
        products.front()->setTaken();
        products.pop_front();
        ++eaten;
    }

    Vector2 position{120, 48};
    std::list<Vector2> free{{120, 48}, {108, 52}, {132, 52}};
    std::set<Vector2> used;
    std::list<iGMPileProduct*> products;
    int eaten = 0;
};

// Each test gets its own pile, storehouse and hamster. The hamster and the emitters share the pile
// by pointer, so the tests can read from it what landed and what was eaten.
class HamsterEffectsTest : public Hud::DialogStage
{
protected:
    void SetUp() override
    {
        DialogStage::SetUp();
        storehouse = new UI::cPanel(root.get());
        storehouse->show();
        storehouse->enable();
        storehouse->activate();
        hamster = new cFxHamster(storehouse, &pile);
    }

    iUIni* hamsterIni() { return resources->getUIni(cFxHamster::CONFIG); }
    // Reads a point from the shipped HAMSTER section, so the expected places follow the data when
    // it is retuned.
    Vector2 key(const char16_t* name)
    {
        Vector2 value;
        Utils::fromWString(value, hamsterIni()->get(u"HAMSTER", name));
        return value;
    }

    Pile pile;
    UI::cPanel* storehouse = nullptr;
    cFxHamster* hamster = nullptr;
};
} // namespace

TEST_F(HamsterEffectsTest, TheHamsterEatsTheDeliveryGrowingAndThenHidesAgain)
{
    EXPECT_EQ(hamster->getState(), cFxHamster::HIDDEN);
    EXPECT_FALSE(hamster->isVisible());
    new cFxHamsterEmitter(storehouse, &pile, std::list<eItemType>(3, ITEM_MILK));

    // Products land; the hamster walks out to the pile and eats them.
    ASSERT_TRUE(playUntil(0.05f, 400, [&] { return hamster->getState() == cFxHamster::GOING; }));
    EXPECT_TRUE(hamster->isVisible());
    EXPECT_EQ(hamster->getPosition(), key(u"start_pos"));
    ASSERT_TRUE(playUntil(0.05f, 400, [&] { return hamster->getState() == cFxHamster::EATING; }));
    EXPECT_EQ(hamster->getPosition(), key(u"end_pos"));
    float biggest = 1.0f;
    // The peak is noted at every check of the condition, because the scale falls again before the
    // test ends.
    ASSERT_TRUE(playUntil(0.05f, 800, [&] {
        biggest = std::max(biggest, hamster->getScale().x);
        return hamster->getState() == cFxHamster::WAITING;
    }));
    EXPECT_EQ(pile.eaten, 3);
    // Three products at 0.05 each make 1.15. One bite more or less would give 1.20 or 1.10, both
    // outside the tolerance.
    EXPECT_NEAR(biggest, 1.0f + 3 * 0.05f, 0.02f);
    // The eaten products fade out and give their places back.
    EXPECT_TRUE(playUntil(0.05f, 100, [] { return cFxHamsterProduct::isNoneLive(); }));
    EXPECT_TRUE(pile.used.empty());
    EXPECT_EQ(pile.free.size(), 3u);

    // It waits, walks home and hides.
    ASSERT_TRUE(playUntil(0.05f, 400, [&] { return hamster->getState() == cFxHamster::RETURNING; }));
    ASSERT_TRUE(playUntil(0.05f, 800, [&] { return hamster->getState() == cFxHamster::HIDDEN; }));
    EXPECT_FALSE(hamster->isVisible());
    EXPECT_EQ(hamster->getPosition(), key(u"start_pos"));
    EXPECT_LT(hamster->getScale().x, biggest) << "it shrinks back slowly";
}

TEST_F(HamsterEffectsTest, ItGrowsUpToItsLimitAndWalksSlowerTheBiggerItIs)
{
    hamsterIni()->set(u"HAMSTER", u"wait_time", u"100");
    // Fourteen bites at 0.05 would reach 1.70, so stopping at 1.5, which ten bites make, shows the
    // limit.
    new cFxHamsterEmitter(storehouse, &pile, std::list<eItemType>(14, ITEM_EGG));
    ASSERT_TRUE(playUntil(0.05f, 4000, [&] { return pile.eaten == 14; }));
    EXPECT_NEAR(hamster->getScale().x, 1.5f, 0.01f);
    float speed = 0.0f;
    float perScale = 0.0f;
    Utils::fromWString(speed, hamsterIni()->get(u"HAMSTER", u"speed"));
    Utils::fromWString(perScale, hamsterIni()->get(u"HAMSTER", u"speed_per_scale"));
    // At scale 1.5 the speed changes by half of speed_per_scale; the next check holds only if that
    // value is negative.
    EXPECT_NEAR(hamster->getWalkSpeed(), speed + (hamster->getScale().x - 1.0f) * perScale, 1e-3f);
    EXPECT_LT(hamster->getWalkSpeed(), speed);
}

TEST_F(HamsterEffectsTest, AProductLandingWhileItWaitsSendsItBackToEatingWithoutWalking)
{
    new cFxHamsterEmitter(storehouse, &pile, std::list<eItemType>(1, ITEM_MILK));
    ASSERT_TRUE(playUntil(0.05f, 800, [&] { return hamster->getState() == cFxHamster::WAITING; }));
    const Vector2 atPile = hamster->getPosition();
    new cFxHamsterEmitter(storehouse, &pile, std::list<eItemType>(1, ITEM_MILK));
    // Waits for any change of state, not for EATING itself, so a detour through GOING would be
    // caught.
    ASSERT_TRUE(playUntil(0.05f, 400, [&] { return hamster->getState() != cFxHamster::WAITING; }));
    EXPECT_EQ(hamster->getState(), cFxHamster::EATING);
    EXPECT_EQ(hamster->getPosition(), atPile);
    EXPECT_TRUE(playUntil(0.05f, 400, [&] { return pile.eaten == 2; }));
}

TEST_F(HamsterEffectsTest, TheEmitterWaitsUntilActivatedAndThenStartsAPeriodLater)
{
    auto* emitter = new cFxHamsterEmitter(storehouse, &pile, std::list<eItemType>(2, ITEM_WOOL));
    // Stopped before its first frame; the 40 frames that follow are two seconds that must not
    // count towards the period.
    emitter->deactivate();
    for (int i = 0; i < 40; ++i)
        play(0.05f, 0.05f);
    EXPECT_TRUE(cFxHamsterProduct::isNoneLive());
    emitter->activate();
    float period = 0.0f;
    Utils::fromWString(period, hamsterIni()->get(u"EMITTER", u"period"));
    int frames = 0;
    while (cFxHamsterProduct::isNoneLive() && frames < 100) {
        play(0.05f, 0.05f);
        ++frames;
    }
    // Time is counted in whole frames of 0.05, so the first product may show up to one frame off
    // the period.
    EXPECT_NEAR(frames * 0.05f, period, 0.051f);
}

TEST_F(HamsterEffectsTest, EverythingStandsStillWhileTheGameIsPaused)
{
    new cFxHamsterEmitter(storehouse, &pile, std::list<eItemType>(2, ITEM_MILK));
    ASSERT_TRUE(playUntil(0.05f, 400, [&] { return hamster->getState() == cFxHamster::GOING; }));
    play(0.05f, 0.05f);
    const Vector2 at = hamster->getPosition();
    const size_t flying = cFxHamsterProduct::countLive();
    timer.paused = true;
    // Frames keep coming with their usual step, two seconds in all, so only the paused timer holds
    // things still.
    for (int i = 0; i < 40; ++i)
        play(0.05f, 0.05f);
    EXPECT_EQ(hamster->getPosition(), at);
    EXPECT_EQ(hamster->getState(), cFxHamster::GOING);
    EXPECT_EQ(cFxHamsterProduct::countLive(), flying);
    timer.paused = false;
    play(0.05f, 0.05f);
    EXPECT_NE(hamster->getPosition(), at);
}

TEST_F(HamsterEffectsTest, TheStorehouseTakesItsEffectsAlongWhenItGoes)
{
    new cFxHamsterEmitter(storehouse, &pile, std::list<eItemType>(3, ITEM_MILK));
    for (int i = 0; i < 20; ++i)
        play(0.05f, 0.05f);
    // Without a product out at this point, the checks after the deletion would prove nothing.
    ASSERT_FALSE(cFxHamsterProduct::isNoneLive());
    // The fixture's storehouse pointer dangles from here on, so nothing below may use it.
    delete storehouse;
    EXPECT_TRUE(cFxHamsterProduct::isNoneLive());
    EXPECT_TRUE(cFxHamsterEmitter::isNoneLive());
    play(0.05f, 0.05f);
}
