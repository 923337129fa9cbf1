#pragma once

#include "hud/HudHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as the in-level interface see it, for tests: a call fails the test
// unless the test set its handler in `on` (see StrictCalls.h) or overrides the
// method.
class StrictHudHost : public iGMHudHost
{
public:
    struct sHandlers
    {
        std::function<void(int32_t)> setInteractionMode;
        std::function<void()> toggleEscPanel;
        std::function<bool()> isCarrying;
        std::function<void()> cancelPlacing;
        std::function<bool(int32_t)> beginPlacing;
        std::function<bool()> isProductEffectAlive;
    } on;

    void setInteractionMode(int32_t mode) override
    {
        Strict::answer(on.setInteractionMode, "iGMHudHost::setInteractionMode", mode);
    }
    void toggleEscPanel() override { Strict::answer(on.toggleEscPanel, "iGMHudHost::toggleEscPanel"); }
    bool isCarrying() const override { return Strict::answer(on.isCarrying, "iGMHudHost::isCarrying"); }
    void cancelPlacing() override { Strict::answer(on.cancelPlacing, "iGMHudHost::cancelPlacing"); }
    bool beginPlacing(int32_t type) override
    {
        return Strict::answer(on.beginPlacing, "iGMHudHost::beginPlacing", type);
    }
    bool isProductEffectAlive() const override
    {
        return Strict::answer(on.isProductEffectAlive, "iGMHudHost::isProductEffectAlive");
    }
};
