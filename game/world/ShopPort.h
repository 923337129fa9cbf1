#pragma once

#include "core/WString.h"

// The level's shop as those below the interface reach it: the object
// manager tells it of a purchase, the tutorial turns it to a tab. The shop
// panel implements it and the level installs it for the panel's life; until
// then there is no shop, and nothing is marked or switched.
class iGMShop
{
public:
    virtual ~iGMShop() = default;

    // An object of the type (its type name) was bought and put down: the shop
    // marks the product seen and the status panel shows its new-product mark
    // while the shop has new products.
    virtual void onObjectBought(const WString& typeName) = 0;
    // The shop switches to the tab and keeps it (pinned).
    virtual void switchShopTab(const WString& tab) = 0;

    // The shop everyone reaches; null: no shop.
    static void install(iGMShop* shop);
    static iGMShop& current();
};
