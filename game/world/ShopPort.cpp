#include "world/ShopPort.h"

#include "shell/HostSlot.h"

namespace
{
// No level, no shop: a purchase marks nothing and no tab turns.
class cNoShop final : public iGMShop
{
public:
    void onObjectBought(const WString&) override {}
    void switchShopTab(const WString&) override {}
};
} // namespace

using ShopSlot = cHostSlot<iGMShop, cNoShop>;

void iGMShop::install(iGMShop* shop) { ShopSlot::install(shop); }

iGMShop& iGMShop::current() { return ShopSlot::current(); }
