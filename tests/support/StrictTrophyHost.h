#pragma once

#include "progression/TrophyManager.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as the trophy manager see it, for tests: a call fails the test
// unless the test set its handler in `on` (see StrictCalls.h) or overrides the
// method.
class StrictTrophyHost : public iGMTrophyHost
{
public:
    struct sHandlers
    {
        std::function<void(const sTrophyNotice&)> queueNotice;
        std::function<void()> dismissNotice;
        std::function<bool(int)> isUpgradeBought;
    } on;

    void queueNotice(const sTrophyNotice& notice) override
    {
        Strict::answer(on.queueNotice, "iGMTrophyHost::queueNotice", notice);
    }
    void dismissNotice() override { Strict::answer(on.dismissNotice, "iGMTrophyHost::dismissNotice"); }
    bool isUpgradeBought(int upgrade) override
    {
        return Strict::answer(on.isUpgradeBought, "iGMTrophyHost::isUpgradeBought", upgrade);
    }
};
