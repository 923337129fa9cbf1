// The drawing order of a level in play on the shipped data, by day, with
// a product arrow out, with the shop open, and at night: everything of the
// field (its objects, workers, animals, ambient life and effects on it)
// lies under the night overlay and its lights, the arrows pointing at the
// field's products over the lights (so that the night does not hide them)
// and under the interface, and every control of the interface around the
// field (status bar, skill bar, sun dial, goal strip and its board, shop)
// above them all, so that nothing of the field draws over the interface
// and the night never darkens it.

#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "level/LevelStage.h"
#include "ui/UIManager.h"
#include "world/Overlay.h"
#include "world/ObjectTypes.h"
#include "world/Terrain.h"
#include "zora/GrazingAnimal.h"
#include "zora/ProductArrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
std::string nameOf(UI::cControl* control)
{
    std::string out;
    for (char16_t c : control->getTextureName(0))
        out += char(c);
    return std::string(typeid(*control).name()) + " " + out;
}

bool under(cComponent* c, const cComponent* ancestor)
{
    for (; c != nullptr; c = c->getParent())
        if (c == ancestor)
            return true;
    return false;
}

class InterfaceDepthTest : public Fixtures::LevelStage
{
protected:
    // Every shown control of the field lies under the overlay, every shown
    // arrow of the field's products between the lights and the interface,
    // every shown control of the interface above its lights.
    void checkOrder(const std::string& when)
    {
        cGMGameLoop* loop = game();
        const float overlay = loop->getOverlay()->getAbsoluteDeep();
        const float lights = overlay + 1.0f;
        const UI::cControl* interface[] = {loop->getStatusPanel(), loop->getTaskRequestPanel(), loop->getSunPanel(),
                                           loop->getShopPanel()};
        auto inInterface = [&](UI::cControl* control) {
            for (const UI::cControl* panel : interface)
                if (under(control, panel))
                    return true;
            return false;
        };
        float lowestInterface = 1e30f;
        for (UI::cControl* control : UI::cUIManager::getVisibleControls())
            if (inInterface(control))
                lowestInterface = std::min(lowestInterface, control->getAbsoluteDeep());
        int field = 0, hud = 0;
        arrows = 0;
        for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            if (under(control, cGMTerrain::getInstance())) {
                // The lights the field carries (a worker's lantern) are the
                // overlay's own.
                if (control->getRenderFlag(iGraphics::RF_OVERLAY))
                    continue;
                if (arrowOf(control) != nullptr) {
                    ++arrows;
                    EXPECT_GT(control->getAbsoluteDeep(), lights) << when << ": " << nameOf(control);
                    EXPECT_LT(control->getAbsoluteDeep(), lowestInterface) << when << ": " << nameOf(control);
                    continue;
                }
                ++field;
                EXPECT_LT(control->getAbsoluteDeep(), overlay) << when << ": " << nameOf(control);
            }
            if (inInterface(control)) {
                ++hud;
                EXPECT_GT(control->getAbsoluteDeep(), lights) << when << ": " << nameOf(control);
            }
        }
        EXPECT_GT(field, 50) << when;
        EXPECT_GT(hud, 50) << when;
    }
    static const cProductArrow* arrowOf(const cComponent* c)
    {
        for (; c != nullptr; c = c->getParent())
            if (const auto* arrow = dynamic_cast<const cProductArrow*>(c))
                return arrow;
        return nullptr;
    }
    int arrows = 0;
};
} // namespace

TEST_F(InterfaceDepthTest, TheFieldDrawsUnderTheNightAndTheInterfaceOverIt)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
    frameUntil(120, [] { return false; });
    checkOrder("by day");

    // A ready goat off the screen's right edge: its arrow points at it.
    auto* goat = dynamic_cast<iGMGrazingAnimal*>(objectOfType(OBJECT_TYPE_ANIMAL_GOAT));
    ASSERT_NE(goat, nullptr);
    ASSERT_TRUE(frameUntil(6000, [&] { return goat->isReady(); }));
    const Vector2 home = goat->getPosition();
    for (int i = 0; i < 3; ++i) {
        goat->setPosition(Vector2(1400.0f, 500.0f) - game()->getTerrain()->getAbsolutePosition());
        frame();
    }
    ASSERT_TRUE(goat->getProductArrow()->isVisible());
    checkOrder("with a product arrow");
    EXPECT_GT(arrows, 0);
    goat->setPosition(home);
    frame();

    press(game()->getStatusPanel()->getShopButton());
    ASSERT_TRUE(frameUntil(200, [&] { return game()->getShopPanel()->isVisible() && game()->getShopPanel()->isReady(); }));
    checkOrder("with the shop open");

    cGMOverlay* overlay = game()->getOverlay();
    overlay->setNightLevel(true);
    overlay->toggleNight();
    frameUntil(120, [] { return false; });
    ASSERT_TRUE(overlay->isNight());
    checkOrder("at night");
}
