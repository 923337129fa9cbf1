#pragma once

// The whole program in a level, with objects stood on the field as a player
// who bought them on an earlier level would have them.

#include "level/LevelStage.h"
#include "world/Net.h"
#include "world/ObjectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace Fixtures
{
class StandStage : public LevelStage
{
protected:
    // An object of the type made as the shop makes it and put down on the
    // first free cell of the placement net around the cell.
    iGMTerrainObject* stand(int32_t type, int column, int row)
    {
        cGMObjectManager* objects = game()->getObjectManager();
        cGMNet* net = game()->getTerrain()->getNet();
        iGMTerrainObject* object = cGMObjectCreator::create(game()->getTerrain(), type);
        EXPECT_NE(object, nullptr) << type;
        if (object == nullptr)
            return nullptr;
        for (int ring = 0; ring < 16; ++ring)
            for (int dc = -ring; dc <= ring; ++dc)
                for (int dr = -ring; dr <= ring; ++dr) {
                    if (std::max(std::abs(dc), std::abs(dr)) != ring || net->getCell(column + dc, row + dr) == nullptr)
                        continue;
                    object->setPosition(net->getCellPos(column + dc, row + dr));
                    if (!objects->canPlace(object))
                        continue;
                    objects->placeObject(object, false);
                    object->activate();
                    objects->addObject(object);
                    return object;
                }
        ADD_FAILURE() << "no room for type " << type;
        delete object;
        return nullptr;
    }
};
} // namespace Fixtures
