/*
 * Fills the object factory: the farm's own makers are registered first, then the dog house maker
 * defined here.
 */
#include "level/ObjectMakers.h"

#include "progression/DogHouse.h"
#include "shell/TypeNames.h"
#include "world/ObjectFactory.h"
#include "zora/FarmObjectMakers.h"

namespace
{
iGMTerrainObject* makeDogHouse(UI::cPanel* parent)
{
    return new cGMDogHouse(parent);
}
} // namespace

void cGMObjectMakers::install()
{
    cGMFarmObjectMakers::install();
    cGMObjectCreator::setMaker(OBJECT_TYPE_DOG_HOUSE, &makeDogHouse);
}
