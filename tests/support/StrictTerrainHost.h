#pragma once

#include "world/TerrainHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as the terrain see it, for tests: a call fails the test unless the
// test set its handler in `on` (see StrictCalls.h) or overrides the method.
class StrictTerrainHost : public iGMTerrainHost
{
public:
    struct sHandlers
    {
        std::function<bool()> isDragAllowed;
        std::function<void()> updateCursor;
        std::function<void(bool)> showZoomOut;
        std::function<bool()> isCursorOnHint;
    } on;

    bool isDragAllowed() override { return Strict::answer(on.isDragAllowed, "iGMTerrainHost::isDragAllowed"); }
    void updateCursor() override { Strict::answer(on.updateCursor, "iGMTerrainHost::updateCursor"); }
    void showZoomOut(bool lastStep) override
    {
        Strict::answer(on.showZoomOut, "iGMTerrainHost::showZoomOut", lastStep);
    }
    bool isCursorOnHint() override { return Strict::answer(on.isCursorOnHint, "iGMTerrainHost::isCursorOnHint"); }
};
