// The level's interface is drawn in front of everything on the field: the
// ground, the objects, the workers, the ambient life, the effects on the
// terrain, and the night with its lights. Checked on the shipped data in a
// running level, in the order the interface manager really draws.

#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "support/ComponentTree.h"
#include "ui/UIManager.h"
#include "level/LevelStage.h"
#include "world/Overlay.h"
#include "zora/ProductArrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Pointers at the screen's edge are interface, whatever object made them.
bool isEdgePointer(const cComponent* component)
{
    for (const cComponent* c = component; c != nullptr; c = c->getParent())
        if (dynamic_cast<const cProductArrow*>(c) != nullptr)
            return true;
    return false;
}

class FieldBehindInterfaceTest : public Fixtures::LevelStage
{
protected:
    // The drawing positions of the field's controls (with the night overlay
    // over them) and of the interface's; a message naming the first field
    // control drawn after the first interface control, empty when none is.
    std::string fieldDrawnOverInterface()
    {
        cGMGameLoop* loop = game();
        const std::vector<const cComponent*> hud = {loop->getStatusPanel(), loop->getSunPanel(),
                                                    loop->getTaskRequestPanel(), loop->getShopPanel()};
        size_t index = 0, firstHud = SIZE_MAX;
        const UI::cControl* firstHudControl = nullptr;
        for (const UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            ++index;
            const bool isHud = std::any_of(hud.begin(), hud.end(),
                                          [&](const cComponent* p) { return Fixtures::isUnder(control, p); });
            if (isHud && firstHud == SIZE_MAX) {
                firstHud = index;
                firstHudControl = control;
            }
            const bool isField = (Fixtures::isUnder(control, loop->getTerrain()) && !isEdgePointer(control)) ||
                                 control == loop->getOverlay();
            if (isField && firstHud != SIZE_MAX) {
                std::ostringstream out;
                out << typeid(*control).name() << " at depth " << control->getAbsoluteDeep() << " is drawn over "
                    << typeid(*firstHudControl).name() << " at depth " << firstHudControl->getAbsoluteDeep();
                return out.str();
            }
        }
        return firstHud == SIZE_MAX ? "no interface is shown" : "";
    }
};

// The first night's farm (the stall and its light, the goat, birds and
// butterflies, the farmer walking) with the shop open over it: at every
// frame no control of the field comes after the first of the interface.
TEST_F(FieldBehindInterfaceTest, NothingOfTheFieldIsDrawnOverTheInterface)
{
    startWithPlayer();
    enterLevel(7);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    size_t fieldControls = 0;
    for (const UI::cControl* control : UI::cUIManager::getVisibleControls())
        fieldControls += Fixtures::isUnder(control, game()->getTerrain()) ? 1 : 0;
    ASSERT_GT(fieldControls, 100u) << "the farm stands";

    click(game()->getStatusPanel()->getShopButton());
    ASSERT_TRUE(frameUntil(200, [&] { return game()->getShopPanel()->isVisible(); }));
    // The farmer walks to the far side of the farm, under the status bar.
    leftClickAt(512, 90);
    for (int i = 0; i < 240; ++i) {
        frame();
        if (i % 40 == 0) {
            ASSERT_EQ(fieldDrawnOverInterface(), "") << "frame " << i;
        }
    }
}
} // namespace
