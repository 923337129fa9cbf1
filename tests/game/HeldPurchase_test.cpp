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
#include <optional>
#include <utility>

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

// A press on a shop card dragged out over the field, quick or slow, is no
// click on the field where it is let go: the farmer does not walk there
// and the shop stays open.
TEST_F(HeldPurchaseTest, AShopCardDraggedOntoTheFieldGivesNoOrderThere)
{
    startWithPlayer();
    enterLevel(5, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    ASSERT_NE(farmer(), nullptr);
    // Quick (pressed in one frame, let go in the next) or slow.
    for (const int steps : {1, 8}) {
        SCOPED_TRACE(steps == 1 ? "quick" : "slow");
        // A card of the open tab the purse can pay for.
        ASSERT_TRUE(openShop());
        const int money = int(progress()->getBalance());
        cSHShopButton* offered = nullptr;
        for (cSHShopButton* button : shop()->getTab(shop()->getCurrentTab())->getButtons())
            if (offered == nullptr && button->getButton()->isVisible() && button->getButton()->isEnabled() &&
                int(button->getCost()) <= money)
                offered = button;
        ASSERT_NE(offered, nullptr) << "no card to drag";
        const Vector2 card = offered->getButton()->getAbsolutePosition();
        // Let go on the field above the open shop.
        constexpr int FIELD_X = 512;
        constexpr int FIELD_Y = 330;
        ASSERT_FALSE(shop()->isPointInside(Vector2(float(FIELD_X), float(FIELD_Y))));
        mouse(SDL_MOUSEMOTION, int(card.x), int(card.y));
        frame();
        mouse(SDL_MOUSEBUTTONDOWN, int(card.x), int(card.y));
        for (int i = 1; i <= steps; ++i) {
            frame();
            mouse(SDL_MOUSEMOTION, int(card.x + (FIELD_X - card.x) * float(i) / float(steps)),
                  int(card.y + (FIELD_Y - card.y) * float(i) / float(steps)));
        }
        mouse(SDL_MOUSEMOTION, FIELD_X, FIELD_Y);
        mouse(SDL_MOUSEBUTTONUP, FIELD_X, FIELD_Y);
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_EQ(game()->getWaypointManager()->countWaypoints(farmer()), 0u) << "the farmer was sent to the field";
        EXPECT_TRUE(shopOpen()) << "the shop closed";
        EXPECT_EQ(game()->getObjectManager()->getCarried(), nullptr);
        EXPECT_EQ(int(progress()->getBalance()), money);
        closeShop();
        // A walk given by mistake ends before the next drag.
        frameUntil(600, [&] { return game()->getWaypointManager()->countWaypoints(farmer()) == 0; });
    }
}

// A held purchase pressed on, dragged and let go over a free place goes down
// there, fast (press, move and release between two frames) or slow: the
// drag carries the object, not the view, and the release is its click.
TEST_F(HeldPurchaseTest, AHeldPurchaseDraggedToAFreePlaceGoesDownWhereItIsLetGo)
{
    startWithPlayer();
    enterLevel(5, 0, 3, true);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 3000)) << describe();
    progress()->restoreBalance(50000);
    cGMObjectManager* objects = game()->getObjectManager();
    cGMTerrain* terrain = game()->getTerrain();
    // The hen house is sold once a day: the slow drag holds a seed bag.
    for (const auto& [steps, name] : {std::pair{0, u"HEN_HOUSE"}, std::pair{8, u"BAG_CARAMBOLA"}}) {
        SCOPED_TRACE(steps == 0 ? "fast" : "slow");
        ASSERT_TRUE(buy(name)) << describe();
        iGMTerrainObject* held = objects->getCarried();
        ASSERT_NE(held, nullptr);
        // A free place, and the press 150 px to its left.
        std::optional<std::pair<int, int>> free;
        for (int y = 420; y <= 680 && !free; y += 40)
            for (int x = 360; x <= 820 && !free; x += 40) {
                mouse(SDL_MOUSEMOTION, x, y);
                frame();
                if (objects->canPlace(held))
                    free = std::pair{x, y};
            }
        ASSERT_TRUE(free.has_value()) << "no free place";
        const auto [toX, toY] = *free;
        const int fromX = toX - 150;
        mouse(SDL_MOUSEMOTION, fromX, toY);
        frame();
        const Vector2 view = terrain->getViewOffset();
        mouse(SDL_MOUSEBUTTONDOWN, fromX, toY);
        for (int i = 1; i <= steps; ++i) {
            frame();
            mouse(SDL_MOUSEMOTION, fromX + 150 * i / steps, toY);
        }
        mouse(SDL_MOUSEMOTION, toX, toY);
        mouse(SDL_MOUSEBUTTONUP, toX, toY);
        frame();
        frame();
        EXPECT_EQ(objects->getCarried(), nullptr) << "still in hand";
        EXPECT_EQ(terrain->getViewOffset(), view) << "the drag moved the view";
        const Vector2 foot = terrain->terrainToScreen(held->getPosition());
        EXPECT_NEAR(foot.x, float(toX), SNAP) << "not put down where it was let go";
        EXPECT_NEAR(foot.y, float(toY), SNAP) << "not put down where it was let go";
        if (objects->getCarried() != nullptr)
            dropHeld();
        // The shop that came back after the purchase settles.
        frameUntil(120, [] { return false; });
    }
}
