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
        std::function<iGMTerrainObject*(int32_t, int32_t)> getObject;
        std::function<iGMTerrainObject*(int32_t, int32_t)> getSoilWithPlant;
        std::function<iGMTerrainObject*(iGMTerrainObject*)> getPlant;
        std::function<int32_t(iGMTerrainObject*)> getPlantItem;
        std::function<bool(iGMTerrainObject*)> isPlantRipe;
        std::function<void(iGMTerrainObject*, float)> setGrowthSpeed;
        std::function<void(iGMTerrainObject*)> killPlant;
        std::function<void(iGMTerrainObject*)> fillPortions;
        std::function<void(iGMTerrainObject*)> emptyDrinkingBowl;
        std::function<void(iGMTerrainObject*, float)> setProductionSpeed;
        std::function<iGMTerrainObject*(iGMTerrainObject*, int32_t)> getFeeder;
        std::function<iGMTerrainObject*(iGMTerrainObject*)> getTray;
        std::function<uint32_t(iGMTerrainObject*)> getCount;
        std::function<uint32_t(iGMTerrainObject*)> getPortion;
        std::function<iGMTerrainObject*()> findTutorialShell;
        std::function<void()> clearWaypoints;
        std::function<void()> clearHands;
        std::function<void()> resetNightClock;
        std::function<bool()> isModalWindowOpen;
        std::function<bool()> isAppActive;
        std::function<bool()> isCarryingOrMoving;
        std::function<void(bool)> setGamePaused;
        std::function<void(iDelegate0<void>*)> confirmSkipTutorial;
        std::function<void()> consumeClick;
        std::function<cComponent*()> getScreenLayer;
        std::function<bool()> isShopShown;
        std::function<void()> showShop;
        std::function<void(const WString&)> switchShopTab;
    } on;

    iGMTerrainObject* getObject(int32_t type, int32_t n) override
    {
        return Strict::answer(on.getObject, "iGMTutorialHost::getObject", type, n);
    }
    iGMTerrainObject* getSoilWithPlant(int32_t item, int32_t n) override
    {
        return Strict::answer(on.getSoilWithPlant, "iGMTutorialHost::getSoilWithPlant", item, n);
    }
    iGMTerrainObject* getPlant(iGMTerrainObject* bed) override
    {
        return Strict::answer(on.getPlant, "iGMTutorialHost::getPlant", bed);
    }
    int32_t getPlantItem(iGMTerrainObject* object) override
    {
        return Strict::answer(on.getPlantItem, "iGMTutorialHost::getPlantItem", object);
    }
    bool isPlantRipe(iGMTerrainObject* bed) override
    {
        return Strict::answer(on.isPlantRipe, "iGMTutorialHost::isPlantRipe", bed);
    }
    void setGrowthSpeed(iGMTerrainObject* plant, float speed) override
    {
        Strict::answer(on.setGrowthSpeed, "iGMTutorialHost::setGrowthSpeed", plant, speed);
    }
    void killPlant(iGMTerrainObject* plant) override
    {
        Strict::answer(on.killPlant, "iGMTutorialHost::killPlant", plant);
    }
    void fillPortions(iGMTerrainObject* animal) override
    {
        Strict::answer(on.fillPortions, "iGMTutorialHost::fillPortions", animal);
    }
    void emptyDrinkingBowl(iGMTerrainObject* bowl) override
    {
        Strict::answer(on.emptyDrinkingBowl, "iGMTutorialHost::emptyDrinkingBowl", bowl);
    }
    void setProductionSpeed(iGMTerrainObject* factory, float factor) override
    {
        Strict::answer(on.setProductionSpeed, "iGMTutorialHost::setProductionSpeed", factory, factor);
    }
    iGMTerrainObject* getFeeder(iGMTerrainObject* factory, int32_t item) override
    {
        return Strict::answer(on.getFeeder, "iGMTutorialHost::getFeeder", factory, item);
    }
    iGMTerrainObject* getTray(iGMTerrainObject* factory) override
    {
        return Strict::answer(on.getTray, "iGMTutorialHost::getTray", factory);
    }
    uint32_t getCount(iGMTerrainObject* holder) override
    {
        return Strict::answer(on.getCount, "iGMTutorialHost::getCount", holder);
    }
    uint32_t getPortion(iGMTerrainObject* feeder) override
    {
        return Strict::answer(on.getPortion, "iGMTutorialHost::getPortion", feeder);
    }
    iGMTerrainObject* findTutorialShell() override
    {
        return Strict::answer(on.findTutorialShell, "iGMTutorialHost::findTutorialShell");
    }
    void clearWaypoints() override { Strict::answer(on.clearWaypoints, "iGMTutorialHost::clearWaypoints"); }
    void clearHands() override { Strict::answer(on.clearHands, "iGMTutorialHost::clearHands"); }
    void resetNightClock() override { Strict::answer(on.resetNightClock, "iGMTutorialHost::resetNightClock"); }
    bool isModalWindowOpen() override
    {
        return Strict::answer(on.isModalWindowOpen, "iGMTutorialHost::isModalWindowOpen");
    }
    bool isAppActive() override { return Strict::answer(on.isAppActive, "iGMTutorialHost::isAppActive"); }
    bool isCarryingOrMoving() override
    {
        return Strict::answer(on.isCarryingOrMoving, "iGMTutorialHost::isCarryingOrMoving");
    }
    void setGamePaused(bool paused) override
    {
        Strict::answer(on.setGamePaused, "iGMTutorialHost::setGamePaused", paused);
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
    void switchShopTab(const WString& tab) override
    {
        Strict::answer(on.switchShopTab, "iGMTutorialHost::switchShopTab", tab);
    }
};
