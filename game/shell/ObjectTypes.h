#pragma once

#include <cstdint>

// The object type id of everything that can be bought, placed, saved or
// spawned on the terrain: the class id of its save record, the key of its
// shop product and price list, and the index of its configuration file and
// section (cGMObjectCreator). The values are stored in saved levels and must
// never move. 51 is free (OBJECT_TYPE_FREE_ID, for the next new type; the
// type table may leave it out); OBJECT_TYPE_NONE is the class id of an object
// the factory has not typed (never saved). The object kind (eObjectKind) is
// a different numbering. It lives with the saves, the lowest layer that
// names a type.
enum eObjectType : int32_t
{
    OBJECT_TYPE_CHARACTER = 0,
    OBJECT_TYPE_HELPER = 1,
    OBJECT_TYPE_STOREHOUSE = 2,
    OBJECT_TYPE_BUCKETS = 3,
    OBJECT_TYPE_WOOD = 4,
    OBJECT_TYPE_CRATES = 5,
    OBJECT_TYPE_COOPS = 6,
    OBJECT_TYPE_TOOLS = 7,
    OBJECT_TYPE_DRINKING_BOWL = 8,
    OBJECT_TYPE_WELL = 9,
    OBJECT_TYPE_SOIL = 10,
    OBJECT_TYPE_HEN_HOUSE = 11,
    OBJECT_TYPE_CUT_HOUSE = 12,
    OBJECT_TYPE_DOG_HOUSE = 13,
    OBJECT_TYPE_STALL = 14,
    OBJECT_TYPE_STORAGE = 15,
    OBJECT_TYPE_BELL = 16,
    OBJECT_TYPE_BAG_SOIL = 17,
    OBJECT_TYPE_BAG_GRASS = 18,
    OBJECT_TYPE_BAG_TANGERINE = 19,
    OBJECT_TYPE_BAG_CARAMBOLA = 20,
    OBJECT_TYPE_BAG_YAVAN_APPLE = 21,
    OBJECT_TYPE_BAG_MELON = 22,
    OBJECT_TYPE_BAG_BANANA = 23,
    OBJECT_TYPE_BAG_PINEAPPLE = 24,
    OBJECT_TYPE_BAG_WATERMELON = 25,
    OBJECT_TYPE_BAG_COFFEE = 26,
    OBJECT_TYPE_PLANT_GRASS = 27,
    OBJECT_TYPE_PLANT_TANGERINE = 28,
    OBJECT_TYPE_PLANT_CARAMBOLA = 29,
    OBJECT_TYPE_PLANT_YAVAN_APPLE = 30,
    OBJECT_TYPE_PLANT_MELON = 31,
    OBJECT_TYPE_PLANT_BANANA = 32,
    OBJECT_TYPE_PLANT_PINEAPPLE = 33,
    OBJECT_TYPE_PLANT_WATERMELON = 34,
    OBJECT_TYPE_PLANT_COFFEE = 35,
    OBJECT_TYPE_ANIMAL_GOAT = 36,
    OBJECT_TYPE_ANIMAL_SHEEP = 37,
    OBJECT_TYPE_ANIMAL_PEACOCK = 38,
    OBJECT_TYPE_ANIMAL_CHICKEN = 39,
    OBJECT_TYPE_ANIMAL_POULT = 40,
    OBJECT_TYPE_FACTORY_ICE = 41,
    OBJECT_TYPE_FACTORY_CARAMBOLA_JUICE = 42,
    OBJECT_TYPE_FACTORY_COCONUT_FLAKE = 43,
    OBJECT_TYPE_FACTORY_TANGERINE_JAM = 44,
    OBJECT_TYPE_FACTORY_COFFEE_FRYER = 45,
    OBJECT_TYPE_FACTORY_FRUIT_ICECREAM = 46,
    OBJECT_TYPE_FACTORY_COCONUT_ICECREAM = 47,
    OBJECT_TYPE_FACTORY_FRUIT_MILK = 48,
    OBJECT_TYPE_FACTORY_VEER = 49,
    OBJECT_TYPE_FACTORY_YARN = 50,
    OBJECT_TYPE_FAKE = 52,
    OBJECT_TYPE_COCONUT = 53,
    OBJECT_TYPE_COCONUT_PALM = 54,
    OBJECT_TYPE_STAR = 55,
    OBJECT_TYPE_NONE = 56,
};

// The id between the factories and the fake type that no type holds: the
// first a new type takes.
inline constexpr int32_t OBJECT_TYPE_FREE_ID = 51;

// The factories stand in one run.
inline constexpr eObjectType OBJECT_TYPE_FIRST_FACTORY = OBJECT_TYPE_FACTORY_ICE;
inline constexpr eObjectType OBJECT_TYPE_LAST_FACTORY = OBJECT_TYPE_FACTORY_YARN;
