#pragma once

#include "workers/WorkerHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as workers and their tasks see it, for tests: a call fails the
// test unless the test set its handler in `on` (see StrictCalls.h) or
// overrides the method.
class StrictWorkerHost : public iGMWorkerHost
{
public:
    struct sHandlers
    {
        std::function<iGMTerrainObject*()> getFarmer;
        std::function<bool()> isPlaying;
        std::function<void(const Vector2&, uint32_t, int32_t)> showCombo;
        std::function<void(UI::cControl*, const Vector2&)> leaveTrail;
    } on;

    iGMTerrainObject* getFarmer() const override { return Strict::answer(on.getFarmer, "iGMWorkerHost::getFarmer"); }
    bool isPlaying() const override { return Strict::answer(on.isPlaying, "iGMWorkerHost::isPlaying"); }
    void showCombo(const Vector2& position, uint32_t count, int32_t taskType) override
    {
        Strict::answer(on.showCombo, "iGMWorkerHost::showCombo", position, count, taskType);
    }
    void leaveTrail(UI::cControl* body, const Vector2& position) override
    {
        Strict::answer(on.leaveTrail, "iGMWorkerHost::leaveTrail", body, position);
    }
};
