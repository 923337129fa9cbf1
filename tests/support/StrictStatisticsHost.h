#pragma once

#include "shell/StatisticsHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as the play statistics see it, for tests: a call fails the test
// unless the test set its handler in `on` (see StrictCalls.h) or overrides
// the method.
class StrictStatisticsHost : public iGMStatisticsHost
{
public:
    struct sHandlers
    {
        std::function<bool(sLevelFigures&)> getLevelFigures;
    } on;

    bool getLevelFigures(sLevelFigures& figures) const override
    {
        return Strict::answer(on.getLevelFigures, "iGMStatisticsHost::getLevelFigures", figures);
    }
};
