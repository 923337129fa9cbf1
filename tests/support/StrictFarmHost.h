#pragma once

#include "zora/FarmHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as the farm objects see it, for tests: a call fails the test
// unless the test set its handler in `on` (see StrictCalls.h) or overrides the
// method.
class StrictFarmHost : public iGMFarmHost
{
public:
    struct sHandlers
    {
        std::function<void(iGMTerrainObject*, const std::vector<int32_t>&, const std::vector<int32_t>&)> emitDelivery;
        std::function<void(const WString&, const Vector2&)> playSound;
        std::function<void(const sPlantParticle&)> throwParticle;
        std::function<void(UI::cPanel*, const Color&, int32_t, const Vector2&, float)> showTrayCount;
        std::function<void(const Vector2&, int32_t)> flyComboPoints;
    } on;

    void emitDelivery(iGMTerrainObject* storehouse, const std::vector<int32_t>& accepted,
                      const std::vector<int32_t>& refused) override
    {
        Strict::answer(on.emitDelivery, "iGMFarmHost::emitDelivery", storehouse, accepted, refused);
    }
    void playSound(const WString& name, const Vector2& terrainPoint) override
    {
        Strict::answer(on.playSound, "iGMFarmHost::playSound", name, terrainPoint);
    }
    void throwParticle(const sPlantParticle& particle) override
    {
        Strict::answer(on.throwParticle, "iGMFarmHost::throwParticle", particle);
    }
    void showTrayCount(UI::cPanel* tray, const Color& color, int32_t count, const Vector2& position,
                       float deep) override
    {
        Strict::answer(on.showTrayCount, "iGMFarmHost::showTrayCount", tray, color, count, position, deep);
    }
    void flyComboPoints(const Vector2& screenPoint, int32_t points) override
    {
        Strict::answer(on.flyComboPoints, "iGMFarmHost::flyComboPoints", screenPoint, points);
    }
};
