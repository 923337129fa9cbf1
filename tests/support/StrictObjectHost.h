#pragma once

#include "world/ObjectHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as terrain objects and their widgets see it, for tests: a call
// fails the test unless the test set its handler in `on` (see StrictCalls.h)
// or overrides the method.
class StrictObjectHost : public iGMObjectHost
{
public:
    struct sHandlers
    {
        std::function<int32_t()> getInteractionMode;
        std::function<uint32_t(int32_t)> getNeeded;
        std::function<Vector2()> getTaskPanelPosition;
        std::function<bool()> isCursorOverHud;
        std::function<void(const WString&)> onObjectBought;
        std::function<void(const WString&, const Vector2&, const Color&)> showFlyScore;
        std::function<void(bool)> onNightChanged;
        std::function<void(int32_t)> onUpgradeBought;
    } on;

    int32_t getInteractionMode() const override
    {
        return Strict::answer(on.getInteractionMode, "iGMObjectHost::getInteractionMode");
    }
    uint32_t getNeeded(int32_t item) const override
    {
        return Strict::answer(on.getNeeded, "iGMObjectHost::getNeeded", item);
    }
    Vector2 getTaskPanelPosition() const override
    {
        return Strict::answer(on.getTaskPanelPosition, "iGMObjectHost::getTaskPanelPosition");
    }
    bool isCursorOverHud() const override
    {
        return Strict::answer(on.isCursorOverHud, "iGMObjectHost::isCursorOverHud");
    }
    void onObjectBought(const WString& typeName) override
    {
        Strict::answer(on.onObjectBought, "iGMObjectHost::onObjectBought", typeName);
    }
    void showFlyScore(const WString& text, const Vector2& terrainPoint, const Color& color) override
    {
        Strict::answer(on.showFlyScore, "iGMObjectHost::showFlyScore", text, terrainPoint, color);
    }
    void onNightChanged(bool night) override { Strict::answer(on.onNightChanged, "iGMObjectHost::onNightChanged", night); }
    void onUpgradeBought(int32_t kind) override
    {
        Strict::answer(on.onUpgradeBought, "iGMObjectHost::onUpgradeBought", kind);
    }
};
