// Every object the campaign's shop sells, built from the shipped data inside
// a running level, has a click area, so a player who bought it can use it.

#include "world/LevelStage.h"
#include "world/ObjectFactory.h"
#include "world/ObjectTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ShopObjectsTest : public Fixtures::LevelStage
{
};

TEST_F(ShopObjectsTest, EveryObjectForSaleHasAClickArea)
{
    startWithPlayer();
    enterLevel(1);
    ASSERT_TRUE(inState(cGMGameLoop::STATE_PLAY));
    cGMTerrain* terrain = game()->getTerrain();
    // Farm objects the player buys and places (plants grow from seeds, the
    // farmer and helper come with the level, palms and shells with the map).
    for (int32_t type = OBJECT_TYPE_STOREHOUSE; type <= OBJECT_TYPE_FACTORY_YARN; ++type) {
        if (type >= OBJECT_TYPE_PLANT_GRASS && type <= OBJECT_TYPE_PLANT_COFFEE)
            continue;
        SCOPED_TRACE("type " + std::to_string(type));
        iGMTerrainObject* object = cGMObjectCreator::create(terrain, type);
        ASSERT_NE(object, nullptr);
        Poly area;
        EXPECT_TRUE(object->getClickPolyAt(area, 0.0f, 0.0f));
        EXPECT_GE(area.getPointCount(), 3u);
        delete object;
    }
}
} // namespace
