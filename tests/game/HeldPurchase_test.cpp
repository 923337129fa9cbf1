// What the shop sold follows the cursor until it is put down, and the
// player sees it there: the object's own picture, see-through, on the cell
// under the cursor, at the zoom in use and over the field. An animal is a
// small figure: at the half alpha a building is held with, a hen on the
// grass went unseen and the purchase looked lost. Played by clicks on the
// shipped data, zoomed in and out.

#include "game/CampaignPlayer.h"
#include "hud/ZoomButton.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class HeldPurchaseTest : public Fixtures::CampaignPlayer
{
protected:
    // The first day the shop offers every animal.
    static constexpr int ALL_ANIMALS_DAY = 19;
    // Open ground below the farm's buildings, clear of the interface.
    static constexpr int GROUND_X = 512;
    static constexpr int GROUND_Y = 560;
    // How far (in terrain units) a held object's foot may snap from the
    // cursor to the cell of the net under it.
    static constexpr float SNAP = 32.0f;

    UI::cPicture* pictureOf(const iGMTerrainObject* object) const
    {
        return dynamic_cast<UI::cPicture*>(object->getMainPicture());
    }

    // What a player sees of the held object with the cursor at rest on the
    // screen point: its picture drawn see-through, at the zoom, round the
    // cursor and over every object of the field.
    ::testing::AssertionResult showsHeld(const iGMTerrainObject* held, int x, int y)
    {
        auto* object = const_cast<iGMTerrainObject*>(held);
        UI::cPicture* picture = pictureOf(object);
        if (picture == nullptr)
            return ::testing::AssertionFailure() << "no picture";
        if (!object->isVisible() || !picture->isVisible() || !UI::cUIManager::isVisibleControl(picture))
            return ::testing::AssertionFailure() << "not drawn: object visible " << object->isVisible()
                                                 << ", picture visible " << picture->isVisible();
        if (picture->getTextureName(0).empty())
            return ::testing::AssertionFailure() << "the picture has no texture";
        const float alpha = picture->getCombinedAlpha();
        if (!(alpha > 0.0f && alpha < 1.0f))
            return ::testing::AssertionFailure() << "alpha " << alpha << " is not see-through";
        const Vector2 zoom = game()->getTerrain()->getAbsoluteScale();
        const Vector2 scale = picture->getAbsoluteScale();
        if (std::abs(scale.x - zoom.x) > 1e-3f || std::abs(scale.y - zoom.y) > 1e-3f)
            return ::testing::AssertionFailure() << "scale " << scale.x << " at zoom " << zoom.x;
        const Vector2 foot = game()->getTerrain()->terrainToScreen(object->getPosition());
        if (std::abs(foot.x - float(x)) > SNAP * zoom.x || std::abs(foot.y - float(y)) > SNAP * zoom.y)
            return ::testing::AssertionFailure() << "foot at " << foot.x << "," << foot.y << " for cursor " << x
                                                 << "," << y;
        const Vector2 at = picture->getAbsolutePosition();
        const Vector2 size = picture->getSpriteSize();
        if (std::abs(at.x - float(x)) > size.x * zoom.x || std::abs(at.y - float(y)) > size.y * zoom.y)
            return ::testing::AssertionFailure() << "picture at " << at.x << "," << at.y << " for cursor " << x
                                                 << "," << y;
        for (iGMTerrainObject* placed : game()->getObjectManager()->getObjects())
            if (placed->getAbsoluteDeep() >= object->getAbsoluteDeep())
                return ::testing::AssertionFailure() << "behind an object of type " << placed->getClid();
        return ::testing::AssertionSuccess();
    }

    // The product bought and held on open ground, looked at in two places
    // of the cursor; the alpha it is drawn with, or -1 when none is held.
    float holdOnGround(const WString& name)
    {
        iGMTerrainObject* held = game()->getObjectManager()->getCarried();
        EXPECT_NE(held, nullptr);
        if (held == nullptr)
            return -1.0f;
        EXPECT_EQ(held->getClid(), cGMObjectCreator::typeByName(name));
        for (const auto& [x, y] : {std::pair{GROUND_X, GROUND_Y}, std::pair{GROUND_X + 60, GROUND_Y - 40}}) {
            mouse(SDL_MOUSEMOTION, x, y);
            frame();
            frame();
            EXPECT_TRUE(showsHeld(held, x, y)) << "cursor at " << x << "," << y;
        }
        return pictureOf(held) != nullptr ? pictureOf(held)->getCombinedAlpha() : -1.0f;
    }

    // The right button puts the held object back, unpaid.
    void dropHeld()
    {
        rightClickAt(GROUND_X, GROUND_Y);
        ASSERT_TRUE(frameUntil(30, [&] { return game()->getObjectManager()->getCarried() == nullptr; }));
        closeShop();
    }

    void zoomOnce()
    {
        click(game()->getStatusPanel()->getZoomButton());
        frameUntil(60, [] { return false; });
    }
};

TEST_F(HeldPurchaseTest, EveryAnimalTheShopSellsIsShownOnTheCursorAtEachZoom)
{
    startWithPlayer();
    enterLevel(ALL_ANIMALS_DAY);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    progress()->restoreBalance(50000);
    // Hens and poults are sold only while a hen house has room.
    if (objectOfType(OBJECT_TYPE_HEN_HOUSE) == nullptr) {
        ASSERT_TRUE(buyAndPlace(u"HEN_HOUSE")) << describe();
    }

    cGMTerrain* terrain = game()->getTerrain();
    const size_t zooms = terrain->getZoomSteps().size();
    ASSERT_GE(zooms, 2u);
    for (size_t zoom = 0; zoom < zooms; ++zoom) {
        SCOPED_TRACE("zoom step " + std::to_string(terrain->getZoomIndex()));
        // A building held the same way, for comparison.
        ASSERT_TRUE(buy(u"HEN_HOUSE")) << describe();
        const float building = holdOnGround(u"HEN_HOUSE");
        dropHeld();
        for (const char16_t* animal :
             {u"ANIMAL_CHICKEN", u"ANIMAL_GOAT", u"ANIMAL_SHEEP", u"ANIMAL_POULT", u"ANIMAL_PEACOCK"}) {
            SCOPED_TRACE(toUTF8(WString(animal)));
            ASSERT_TRUE(buy(animal)) << describe();
            // Far smaller than a building: drawn more solid than one, to be
            // seen at all, yet see-through.
            EXPECT_GT(holdOnGround(animal), building);
            dropHeld();
        }
        zoomOnce();
    }
}

TEST_F(HeldPurchaseTest, AHenBoughtZoomedOutIsShownAndPutDownByItsHouse)
{
    // The day the hen comes to the shop, the view zoomed out as far as it goes.
    startWithPlayer();
    enterLevel(4);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000));
    progress()->restoreBalance(5000);
    if (objectOfType(OBJECT_TYPE_HEN_HOUSE) == nullptr) {
        ASSERT_TRUE(buyAndPlace(u"HEN_HOUSE")) << describe();
    }
    cGMTerrain* terrain = game()->getTerrain();
    const float start = terrain->getAbsoluteScale().x;
    for (size_t i = 0; i < terrain->getZoomSteps().size() && terrain->getAbsoluteScale().x >= start; ++i)
        zoomOnce();
    ASSERT_LT(terrain->getAbsoluteScale().x, start);

    const size_t animals = objectsOf<iGMAnimal>().size();
    const int money = int(progress()->getBalance());
    ASSERT_TRUE(buy(u"ANIMAL_CHICKEN")) << describe();
    holdOnGround(u"ANIMAL_CHICKEN");
    // Put down by the house as a player does, and paid then.
    closeShop();
    const Vector2 house = objectOfType(OBJECT_TYPE_HEN_HOUSE)->getPosition();
    bool placed = false;
    for (const float clearance : {170.0f, 110.0f, 60.0f})
        placed = placed || putDown(house, 48.0f, clearance);
    ASSERT_TRUE(placed) << describe();
    EXPECT_EQ(objectsOf<iGMAnimal>().size(), animals + 1);
    EXPECT_LT(int(progress()->getBalance()), money);
}
} // namespace
