/*
 * Tells the object factory how to build each kind of farm object. Every entry pairs one or more
 * type ids with an instance of one function template, so a new kind needs a line in install and no
 * function of its own. Nothing is built while registering: a stored maker creates its object when
 * it is called with a parent panel.
 */
#include "zora/FarmObjectMakers.h"

#include "workers/Character.h"
#include "workers/Helper.h"
#include "world/ObjectFactory.h"
#include "zora/Bag.h"
#include "zora/Bell.h"
#include "zora/Chicken.h"
#include "zora/CoconutPalm.h"
#include "zora/CoconutPlace.h"
#include "zora/CutHouse.h"
#include "zora/DrinkingBowl.h"
#include "zora/Factory.h"
#include "zora/Fixtures.h"
#include "zora/Goat.h"
#include "zora/HenHouse.h"
#include "zora/Peacock.h"
#include "zora/Poult.h"
#include "zora/Sheep.h"
#include "zora/ShellPool.h"
#include "zora/Soil.h"
#include "zora/Stall.h"
#include "zora/Star.h"
#include "zora/Storage.h"
#include "zora/Storehouse.h"

#include <initializer_list>

namespace
{
// Each class gives its own plain function, whose address fits cGMObjectCreator::Maker. T must
// derive from iGMTerrainObject and be constructible from a panel pointer, or the line in install
// that names it does not compile.
template <class T>
iGMTerrainObject* make(UI::cPanel* parent)
{
    return new T(parent);
}

// Takes a list so that several ids can share one maker; a single id is a list of one.
void registerAll(std::initializer_list<eObjectType> types, cGMObjectCreator::Maker maker)
{
    for (eObjectType type : types)
        cGMObjectCreator::setMaker(type, maker);
}
} // namespace

void cGMFarmObjectMakers::install()
{
    registerAll({OBJECT_TYPE_CHARACTER}, &make<cGMCharacter>);
    registerAll({OBJECT_TYPE_HELPER}, &make<cGMHelper>);
    registerAll({OBJECT_TYPE_STOREHOUSE}, &make<cGMStorehouse>);
    registerAll({OBJECT_TYPE_SOIL}, &make<cGMSoil>);
    registerAll({OBJECT_TYPE_ANIMAL_GOAT}, &make<cGMGoat>);
    registerAll({OBJECT_TYPE_ANIMAL_SHEEP}, &make<cGMSheep>);
    registerAll({OBJECT_TYPE_ANIMAL_PEACOCK}, &make<cGMPeacock>);
    registerAll({OBJECT_TYPE_ANIMAL_CHICKEN}, &make<cGMChicken>);
    registerAll({OBJECT_TYPE_ANIMAL_POULT}, &make<cGMPoult>);
    // All ten bag ids share one class. The maker receives only the parent, so the id is not passed
    // to the constructor.
    registerAll({OBJECT_TYPE_BAG_SOIL, OBJECT_TYPE_BAG_GRASS, OBJECT_TYPE_BAG_TANGERINE, OBJECT_TYPE_BAG_CARAMBOLA,
                 OBJECT_TYPE_BAG_YAVAN_APPLE, OBJECT_TYPE_BAG_MELON, OBJECT_TYPE_BAG_BANANA, OBJECT_TYPE_BAG_PINEAPPLE,
                 OBJECT_TYPE_BAG_WATERMELON, OBJECT_TYPE_BAG_COFFEE},
                &make<cGMBag>);
    registerAll({OBJECT_TYPE_BUCKETS}, &make<cGMBucket>);
    registerAll({OBJECT_TYPE_WOOD}, &make<cGMWood>);
    registerAll({OBJECT_TYPE_CRATES}, &make<cGMCrate>);
    registerAll({OBJECT_TYPE_COOPS}, &make<cGMCoops>);
    registerAll({OBJECT_TYPE_TOOLS}, &make<cGMTools>);
    registerAll({OBJECT_TYPE_WELL}, &make<cGMWell>);
    registerAll({OBJECT_TYPE_DRINKING_BOWL}, &make<cGMDrinkingBowl>);
    registerAll({OBJECT_TYPE_HEN_HOUSE}, &make<cGMHenHouse>);
    registerAll({OBJECT_TYPE_CUT_HOUSE}, &make<cGMCutHouse>);
    registerAll({OBJECT_TYPE_STALL}, &make<cGMStall>);
    registerAll({OBJECT_TYPE_BELL}, &make<cGMBell>);
    // The id and the class differ in name here: look for OBJECT_TYPE_FAKE when tracing the shell
    // pool.
    registerAll({OBJECT_TYPE_FAKE}, &make<cGMShellPool>);
    registerAll({OBJECT_TYPE_COCONUT}, &make<cGMCoconutPlace>);
    registerAll({OBJECT_TYPE_COCONUT_PALM}, &make<cGMCoconutPalm>);
    registerAll({OBJECT_TYPE_STORAGE}, &make<cGMStorage>);
    registerAll({OBJECT_TYPE_STAR}, &make<cGMStar>);
    // As with the bags, ten ids lead to one class.
    registerAll({OBJECT_TYPE_FACTORY_ICE, OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE, OBJECT_TYPE_FACTORY_COCONUT_FLAKE,
                 OBJECT_TYPE_FACTORY_TANGERINE_JAM, OBJECT_TYPE_FACTORY_COFFEE_FRYER, OBJECT_TYPE_FACTORY_FRUIT_ICECREAM,
                 OBJECT_TYPE_FACTORY_COCONUT_ICECREAM, OBJECT_TYPE_FACTORY_FRUIT_MILK, OBJECT_TYPE_FACTORY_VEER,
                 OBJECT_TYPE_FACTORY_YARN},
                &make<cGMFactory>);
}
