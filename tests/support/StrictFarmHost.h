#pragma once

#include "zora/FarmHost.h"
#include "support/StrictCalls.h"

#include <functional>

// Where the farm objects' sounds go, for tests: a call fails the test unless
// the test set its handler in `on` (see StrictCalls.h) or overrides the
// method.
class StrictFarmHost : public iGMFarmHost
{
public:
    struct sHandlers
    {
        std::function<void(const WString&, const Vector2&)> playSound;
    } on;

    void playSound(const WString& name, const Vector2& terrainPoint) override
    {
        Strict::answer(on.playSound, "iGMFarmHost::playSound", name, terrainPoint);
    }
};
