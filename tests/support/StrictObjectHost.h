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
        std::function<bool()> isPlaying;
        std::function<bool()> isCursorOverHud;
        std::function<iGMTerrainObject*()> getLessonArrowTarget;
    } on;

    int32_t getInteractionMode() const override
    {
        return Strict::answer(on.getInteractionMode, "iGMObjectHost::getInteractionMode");
    }
    bool isPlaying() const override { return Strict::answer(on.isPlaying, "iGMObjectHost::isPlaying"); }
    bool isCursorOverHud() const override
    {
        return Strict::answer(on.isCursorOverHud, "iGMObjectHost::isCursorOverHud");
    }
    iGMTerrainObject* getLessonArrowTarget() const override
    {
        return Strict::answer(on.getLessonArrowTarget, "iGMObjectHost::getLessonArrowTarget");
    }
};
