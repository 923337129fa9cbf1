#pragma once

#include "shell/SerializationManager.h"
#include "shell/TypeNames.h"
#include "world/FieldQueries.h"
#include "shell/ObjectTypes.h"
#include "world/TerrainObject.h"

#include <cstdint>

namespace Fixtures
{
// A drinking bowl as animals, thieves and the helpers' planner see it: the
// water it holds, typed as the shop's bowl (the object manager keeps bowls
// by type).
class FakeBowl : public iGMTerrainObject, public iGMWaterHolder
{
public:
    explicit FakeBowl(int32_t water = 0) : iGMTerrainObject(nullptr), water(water)
    {
        SerializationManager::rekey(this, OBJECT_TYPE_DRINKING_BOWL);
        show();
        enable();
        activate();
    }

    int32_t getKind() const override { return OBJECT_KIND_DRINKING_BOWL; }
    void setWater(int32_t amount) override { water = amount; }
    bool hasWater() const override { return water > 0; }
    void empty() override { water = 0; }

    int32_t water;
};
} // namespace Fixtures
