// The drawing order of a level in play on the shipped data, by day, with
// the shop open, and at night: everything of the field (its objects,
// workers, animals, ambient life, effects and pointers on it) lies under
// the night overlay and its lights, and every control of the interface
// around the field (status bar, sun dial, goal strip, shop) above them, so
// that nothing of the field draws over the interface and the night never
// darkens it.

#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "level/LevelStage.h"
#include "ui/UIManager.h"
#include "world/Overlay.h"
#include "world/Terrain.h"

#include <gtest/gtest.h>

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
    // control of the interface above its lights.
    void checkOrder(const std::string& when)
    {
        cGMGameLoop* loop = game();
        const float overlay = loop->getOverlay()->getAbsoluteDeep();
        const float lights = overlay + 1.0f;
        const UI::cControl* interface[] = {loop->getStatusPanel(), loop->getTaskRequestPanel(), loop->getSunPanel(),
                                           loop->getShopPanel()};
        int field = 0, hud = 0;
        for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            if (under(control, cGMTerrain::getInstance())) {
                // The lights the field carries (a worker's lantern) are the
                // overlay's own.
                if (control->getRenderFlag(iGraphics::RF_OVERLAY))
                    continue;
                ++field;
                EXPECT_LT(control->getAbsoluteDeep(), overlay) << when << ": " << nameOf(control);
            }
            for (const UI::cControl* panel : interface)
                if (under(control, panel)) {
                    ++hud;
                    EXPECT_GT(control->getAbsoluteDeep(), lights) << when << ": " << nameOf(control);
                }
        }
        EXPECT_GT(field, 50) << when;
        EXPECT_GT(hud, 50) << when;
    }
};
} // namespace

TEST_F(InterfaceDepthTest, TheFieldDrawsUnderTheNightAndTheInterfaceOverIt)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
    frameUntil(120, [] { return false; });
    checkOrder("by day");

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
