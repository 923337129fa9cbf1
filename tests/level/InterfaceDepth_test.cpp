// The drawing order of a level in play on the shipped data, by day, with
// a product arrow out, with the shop open, and at night: everything of the
// field (its objects, workers, animals, ambient life and effects on it)
// lies under the night overlay and its lights, the arrows pointing at the
// field's products over the lights (so that the night does not hide them)
// and under the interface, and every control of the interface around the
// field (status bar, skill bar, sun dial, goal strip and its board, shop)
// above them all, so that nothing of the field draws over the interface
// and the night never darkens it. A window's dim layer covers them all,
// the ambient creatures in flight included.

#include "hud/EscPanel.h"
#include "hud/FxCombo.h"
#include "hud/FxMoution.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/SunPanel.h"
#include "hud/TaskRequestPanel.h"
#include "level/LevelStage.h"
#include "progression/Bird.h"
#include "progression/BirdManager.h"
#include "progression/Butterfly.h"
#include "progression/ButterflyManager.h"
#include "progression/HoverInsect.h"
#include "ui/UIManager.h"
#include "world/Overlay.h"
#include "shell/ObjectTypes.h"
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
        const float overlay = game()->getOverlay()->getAbsoluteDeep();
        const float lights = overlay + 1.0f;
        float lowestInterface = 1e30f;
        for (UI::cControl* control : UI::cUIManager::getVisibleControls())
            if (isInterface(control))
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
            if (isInterface(control)) {
                ++hud;
                EXPECT_GT(control->getAbsoluteDeep(), lights) << when << ": " << nameOf(control);
            }
        }
        EXPECT_GT(field, 50) << when;
        EXPECT_GT(hud, 50) << when;
    }
    bool isInterface(cComponent* control) const
    {
        cGMGameLoop* loop = game();
        const UI::cControl* interface[] = {loop->getStatusPanel(), loop->getTaskRequestPanel(), loop->getSunPanel(),
                                           loop->getShopPanel()};
        for (const UI::cControl* panel : interface)
            if (under(control, panel))
                return true;
        return false;
    }
    // Whether the control belongs to an ambient creature of the field (its
    // body, its shadow or itself).
    static bool ofCreature(const cComponent* c)
    {
        for (; c != nullptr; c = c->getParent())
            if (dynamic_cast<const cGMBird*>(c) != nullptr || dynamic_cast<const cGMButterfly*>(c) != nullptr ||
                dynamic_cast<const cGMHoverInsect*>(c) != nullptr)
                return true;
        return false;
    }
    // Every shown control of the field (its creatures, its lights, its
    // products' arrows), the overlay and the interface is drawn before the
    // window's dim layer, which is drawn before the window itself.
    void checkUnderWindow(cDialogWindow* window)
    {
        const UI::cControl* fade = window->getFade();
        ASSERT_NE(fade, nullptr);
        ASSERT_TRUE(UI::cUIManager::isVisibleControl(fade));
        const cComponent* overlay = game()->getOverlay();
        creatures = 0;
        int covered = 0;
        bool pastFade = false;
        for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            if (control == fade) {
                pastFade = true;
                continue;
            }
            const bool field = under(control, cGMTerrain::getInstance()) || under(control, overlay);
            if (!field && !isInterface(control) && !under(control, window))
                continue;
            if (under(control, window)) {
                EXPECT_TRUE(pastFade) << nameOf(control);
                continue;
            }
            ++covered;
            if (ofCreature(control))
                ++creatures;
            EXPECT_FALSE(pastFade) << nameOf(control) << " at " << control->getAbsoluteDeep();
        }
        EXPECT_GT(covered, 100);
    }
    static const cProductArrow* arrowOf(const cComponent* c)
    {
        for (; c != nullptr; c = c->getParent())
            if (const auto* arrow = dynamic_cast<const cProductArrow*>(c))
                return arrow;
        return nullptr;
    }
    int arrows = 0;
    int creatures = 0;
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

// The game stands still under a window: a bird caught in flight higher than
// any perch and the butterflies aloft stay there, and the window's dim
// layer covers them with the rest of the field and the interface.
TEST_F(InterfaceDepthTest, AWindowDimsTheFieldWithItsCreaturesInFlight)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));

    float highestPerch = 0.0f;
    for (const auto& flock : cGMBirdManager::getInstance()->getFlocks())
        for (const auto& [perch, sight] : flock->sights)
            highestPerch = std::max(highestPerch, perch.z);
    ASSERT_GT(highestPerch, 0.0f);
    const cGMBird* high = nullptr;
    auto butterflyAloft = [] {
        for (const cGMButterfly* butterfly : cGMButterflyManager::getInstance()->getButterflies())
            if (butterfly->getState() == cGMButterfly::STATE_FLY && butterfly->getHeight() > 0.0f)
                return true;
        return false;
    };
    ASSERT_TRUE(frameUntil(20000, [&] {
        for (const auto& flock : cGMBirdManager::getInstance()->getFlocks())
            for (const cGMBird* bird : flock->birds)
                if (bird->getState() == cGMBird::STATE_FLY && bird->getHeight() > highestPerch)
                    high = bird;
        return high != nullptr && butterflyAloft();
    }));

    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    cGMEscPanel* pause = game()->getEscPanel();
    ASSERT_TRUE(frameUntil(100, [&] { return pause->isEnabled() && pause->isIdle(); }));
    ASSERT_EQ(high->getState(), cGMBird::STATE_FLY);
    ASSERT_GT(high->getHeight(), highestPerch);
    ASSERT_TRUE(butterflyAloft());
    ASSERT_TRUE(UI::cUIManager::isVisibleControl(high->getBody()));

    checkUnderWindow(pause);
    EXPECT_GT(creatures, 10);
}

// A combo of a harvest right under the skill bar: its badge pops over the
// farmer and its points hop about him before they fly off to the bar. All
// of that happens on the field and is drawn with it, under the interface;
// only the points flying off rise above it on their way to the bar.
TEST_F(InterfaceDepthTest, AHarvestsComboOnTheFieldDrawsUnderTheInterface)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY, 600));
    const Vector2 underSkillBar = game()->getTerrain()->screenToTerrain(Vector2(760.0f, 190.0f));
    new cFxCombo(underSkillBar, 5, TASK_TYPE_HARVESTING);
    auto ofField = [](const cComponent* c) {
        for (; c != nullptr; c = c->getParent())
            if (dynamic_cast<const cFxCombo*>(c) != nullptr || dynamic_cast<const cFxComboJump*>(c) != nullptr)
                return true;
        return false;
    };
    int seen = 0, flights = 0;
    for (int f = 0; f < 400 && (!cFxCombo::getLive().empty() || !cFxComboJump::getLive().empty()); ++f) {
        frame();
        float lowestInterface = 1e30f;
        for (UI::cControl* control : UI::cUIManager::getVisibleControls())
            if (isInterface(control))
                lowestInterface = std::min(lowestInterface, control->getAbsoluteDeep());
        for (UI::cControl* control : UI::cUIManager::getVisibleControls()) {
            if (!ofField(control))
                continue;
            ++seen;
            ASSERT_LT(control->getAbsoluteDeep(), lowestInterface) << "frame " << f << ": " << nameOf(control);
        }
        flights = std::max(flights, int(cFxComboFly::getLive().size()));
    }
    EXPECT_GT(seen, 50);
    EXPECT_GT(flights, 0) << "the points flew off";
}
