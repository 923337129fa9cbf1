#pragma once

#include "progression/TutorialHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as the tutorial see it, for tests: a call fails the test unless
// the test set its handler in `on` (see StrictCalls.h) or overrides the
// method.
class StrictTutorialHost : public iGMTutorialHost
{
public:
    struct sHandlers
    {
        std::function<void()> clearWaypoints;
        std::function<void()> clearHands;
        std::function<bool(int32_t)> farmerHolds;
        std::function<void()> resetNightClock;
        std::function<bool()> isCarryingOrMoving;
        std::function<void(iDelegate0<void>*)> confirmSkipTutorial;
        std::function<void()> consumeClick;
        std::function<cComponent*()> getScreenLayer;
        std::function<bool()> isShopShown;
        std::function<void()> showShop;
    } on;

    void clearWaypoints() override { Strict::answer(on.clearWaypoints, "iGMTutorialHost::clearWaypoints"); }
    void clearHands() override { Strict::answer(on.clearHands, "iGMTutorialHost::clearHands"); }
    bool farmerHolds(int32_t item) override
    {
        return Strict::answer(on.farmerHolds, "iGMTutorialHost::farmerHolds", item);
    }
    void resetNightClock() override { Strict::answer(on.resetNightClock, "iGMTutorialHost::resetNightClock"); }
    bool isCarryingOrMoving() override
    {
        return Strict::answer(on.isCarryingOrMoving, "iGMTutorialHost::isCarryingOrMoving");
    }
    // The host takes the delegate over: one nobody expected is deleted.
    void confirmSkipTutorial(iDelegate0<void>* onYes) override
    {
        if (!on.confirmSkipTutorial)
            delete onYes;
        Strict::answer(on.confirmSkipTutorial, "iGMTutorialHost::confirmSkipTutorial", onYes);
    }
    void consumeClick() override { Strict::answer(on.consumeClick, "iGMTutorialHost::consumeClick"); }
    cComponent* getScreenLayer() override
    {
        return Strict::answer(on.getScreenLayer, "iGMTutorialHost::getScreenLayer");
    }
    bool isShopShown() override { return Strict::answer(on.isShopShown, "iGMTutorialHost::isShopShown"); }
    void showShop() override { Strict::answer(on.showShop, "iGMTutorialHost::showShop"); }
};
