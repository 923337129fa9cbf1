#pragma once

#include "world/ShopPort.h"
#include "support/StrictCalls.h"

#include <functional>

// The level's shop as the object manager and the tutorial reach it, for
// tests: a call fails the test unless the test set its handler in `on` (see
// StrictCalls.h) or overrides the method.
class StrictShop : public iGMShop
{
public:
    struct sHandlers
    {
        std::function<void(const WString&)> onObjectBought;
        std::function<void(const WString&)> switchShopTab;
    } on;

    void onObjectBought(const WString& typeName) override
    {
        Strict::answer(on.onObjectBought, "iGMShop::onObjectBought", typeName);
    }
    void switchShopTab(const WString& tab) override { Strict::answer(on.switchShopTab, "iGMShop::switchShopTab", tab); }
};
