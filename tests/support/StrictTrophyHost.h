#pragma once

#include "progression/TrophyManager.h"
#include "support/StrictCalls.h"

#include <functional>

// Where the trophy manager's notices go, for tests: a call fails the test
// unless the test set its handler in `on` (see StrictCalls.h) or overrides the
// method.
class StrictTrophyHost : public iGMTrophyHost
{
public:
    struct sHandlers
    {
        std::function<void(const sTrophyNotice&)> queueNotice;
        std::function<void()> dismissNotice;
    } on;

    void queueNotice(const sTrophyNotice& notice) override
    {
        Strict::answer(on.queueNotice, "iGMTrophyHost::queueNotice", notice);
    }
    void dismissNotice() override { Strict::answer(on.dismissNotice, "iGMTrophyHost::dismissNotice"); }
};
