#include "hud/HudHost.h"

#include "shell/HostSlot.h"

namespace
{
// No level runs: the interface's clicks do nothing, nothing is carried or
// flying, and the shop is not locked.
class cNoLevelHudHost final : public iGMHudHost
{
public:
    void setInteractionMode(int32_t) override {}
    void toggleEscPanel() override {}
    bool isCarrying() const override { return false; }
    void cancelPlacing() override {}
    bool beginPlacing(int32_t) override { return false; }
    bool isProductEffectAlive() const override { return false; }
};
} // namespace

using HudSlot = cHostSlot<iGMHudHost, cNoLevelHudHost>;

void iGMHudHost::install(iGMHudHost* host) { HudSlot::install(host); }

iGMHudHost& iGMHudHost::current() { return HudSlot::current(); }
