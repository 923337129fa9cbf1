#pragma once

#include "progression/AmbientHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The level as the ambient creatures see it, for tests: a call fails the test
// unless the test set its handler in `on` (see StrictCalls.h) or overrides the
// method.
class StrictAmbientHost : public iGMAmbientHost
{
public:
    struct sHandlers
    {
        std::function<bool(sWalker&, sWalker&)> getWorkers;
    } on;

    bool getWorkers(sWalker& farmer, sWalker& helper) const override
    {
        return Strict::answer(on.getWorkers, "iGMAmbientHost::getWorkers", farmer, helper);
    }
};
