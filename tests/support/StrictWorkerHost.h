#pragma once

#include "workers/WorkerHost.h"
#include "support/StrictCalls.h"

#include <functional>

// The farmer as workers and their tasks see him, for tests: a call fails the
// test unless the test set its handler in `on` (see StrictCalls.h) or
// overrides the method.
class StrictWorkerHost : public iGMWorkerHost
{
public:
    struct sHandlers
    {
        std::function<iGMTerrainObject*()> getFarmer;
    } on;

    iGMTerrainObject* getFarmer() const override { return Strict::answer(on.getFarmer, "iGMWorkerHost::getFarmer"); }
};
