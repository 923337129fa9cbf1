#pragma once

#include "support/FakeFeeder.h"
#include "support/FakeTray.h"
#include "workers/WorkTargets.h"
#include "world/TerrainObject.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Fixtures
{
// A factory as workers and the helpers' planner see it: an output tray for
// its product and one feeder for each input (item kind, capacity), all empty,
// owned as its children; broken until repaired when a test says so.
class FakeFactory : public iGMTerrainObject, public iGMWorkFactory
{
public:
    FakeFactory(int32_t product, const std::vector<std::pair<int32_t, uint32_t>>& inputs)
        : iGMTerrainObject(nullptr)
    {
        tray = new FakeTray(this, product);
        for (const auto& [item, capacity] : inputs)
            feeders[item] = new FakeFeeder(this, item, capacity);
        show();
        enable();
        activate();
    }

    int32_t getKind() const override { return OBJECT_KIND_FACTORY; }
    bool isBroken() const override { return broken; }
    void repair() override { broken = false; }
    iGMFeeder* getFeeder(int32_t item) override
    {
        const auto it = feeders.find(item);
        return it != feeders.end() ? it->second : nullptr;
    }
    iGMTray* getOutputTray() override { return tray; }

    FakeTray* tray = nullptr;
    std::map<int32_t, FakeFeeder*> feeders;
    bool broken = false;
};
} // namespace Fixtures
