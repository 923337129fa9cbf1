#pragma once

#include "core/WString.h"
#include "core/WTagTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The game's enumerations whose values configuration files and generated
// keys name by words. Each has a "none" value that a lookup of an unknown
// name gives.

// What a terrain object is; clicks, workers, tasks and the AI branch on it.
enum eObjectKind : int32_t
{
    OBJECT_KIND_NONE = -1,
    OBJECT_KIND_CHARACTER = 0,
    OBJECT_KIND_HELPER = 1,
    OBJECT_KIND_ANIMAL = 2,
    OBJECT_KIND_SLAVE = 3,
    OBJECT_KIND_FACTORY = 4,
    OBJECT_KIND_FEEDER_ITEM = 5,
    OBJECT_KIND_FEEDER_FORAGE = 6,
    OBJECT_KIND_TRAY = 7,
    OBJECT_KIND_STOREHOUSE = 8,
    OBJECT_KIND_BAG = 9,
    OBJECT_KIND_CRATES = 10,
    OBJECT_KIND_BUCKETS = 11,
    OBJECT_KIND_COOPS = 12,
    OBJECT_KIND_TOOLS = 13,
    OBJECT_KIND_WOOD = 14,
    OBJECT_KIND_WELL = 15,
    OBJECT_KIND_DRINKING_BOWL = 16,
    OBJECT_KIND_DOG_HOUSE = 17,
    OBJECT_KIND_THIEF = 18,
    OBJECT_KIND_DOG = 19,
    OBJECT_KIND_SOIL = 20,
    OBJECT_KIND_PLANT = 21,
    OBJECT_KIND_HEN_HOUSE = 22,
    OBJECT_KIND_CUT_HOUSE = 23,
    OBJECT_KIND_STALL = 24,
    OBJECT_KIND_STORAGE = 25,
    OBJECT_KIND_BELL = 26,
    OBJECT_KIND_COCONUT_PLACE = 27,
    OBJECT_KIND_COCONUT_PALM = 28,
    OBJECT_KIND_SHELL = 29,
    OBJECT_KIND_SHELL_POOL = 30,
    OBJECT_KIND_STAR = 31,
    OBJECT_KIND_HIGHLIGHT = 32,
};

// The small things of the field a click fetches from or brings to: a
// building's inputs and trays, the well, a bowl, a seed bag, the piles of
// buckets, crates, coops, tools and wood, the coconuts' place by a palm
// and the bell. Nothing drawn for another object may hide them.
inline bool isSmallClickSpot(int32_t kind)
{
    switch (kind) {
    case OBJECT_KIND_FEEDER_ITEM:
    case OBJECT_KIND_FEEDER_FORAGE:
    case OBJECT_KIND_TRAY:
    case OBJECT_KIND_BAG:
    case OBJECT_KIND_CRATES:
    case OBJECT_KIND_BUCKETS:
    case OBJECT_KIND_COOPS:
    case OBJECT_KIND_TOOLS:
    case OBJECT_KIND_WOOD:
    case OBJECT_KIND_WELL:
    case OBJECT_KIND_DRINKING_BOWL:
    case OBJECT_KIND_BELL:
    case OBJECT_KIND_COCONUT_PLACE:
        return true;
    default:
        return false;
    }
}

// Items that are carried, demanded, produced and sold.
enum eItemType : int32_t
{
    ITEM_NONE = 0,
    ITEM_CRATE = 1,
    ITEM_BUCKET = 2,
    ITEM_COOP = 3,
    ITEM_REPAIR = 4,
    ITEM_TANGERINE_SEED = 5,
    ITEM_CARAMBOLA_SEED = 6,
    ITEM_YAVAN_APPLE_SEED = 7,
    ITEM_MELON_SEED = 8,
    ITEM_BANANA_SEED = 9,
    ITEM_PINEAPPLE_SEED = 10,
    ITEM_WATERMELON_SEED = 11,
    ITEM_COFFEE_SEED = 12,
    ITEM_SOIL = 13,
    ITEM_GRASS_SEED = 14,
    ITEM_COCONUT = 15,
    ITEM_SHELL = 16,
    ITEM_TANGERINE = 17,
    ITEM_CARAMBOLA = 18,
    ITEM_YAVAN_APPLE = 19,
    ITEM_MELON = 20,
    ITEM_BANANA = 21,
    ITEM_PINEAPPLE = 22,
    ITEM_WATERMELON = 23,
    ITEM_COFFEE = 24,
    ITEM_GRASS = 25,
    ITEM_WATER = 26,
    ITEM_MILK = 27,
    ITEM_EMPTY_WATER = 28,
    ITEM_EMPTY_CRATE = 29,
    ITEM_EMPTY_COOP = 30,
    ITEM_EMPTY_BASKET = 31,
    ITEM_ICE = 32,
    ITEM_JUICE_CARAMBOLA = 33,
    ITEM_JAM_TANGERINE = 34,
    ITEM_ROASTED_COFFEE = 35,
    ITEM_FLAKE_COCONUT = 36,
    ITEM_FRUIT_ICECREAM = 37,
    ITEM_COCONUT_ICECREAM = 38,
    ITEM_FRUIT_MILK = 39,
    ITEM_YARN = 40,
    ITEM_VEER = 41,
    ITEM_WOOL = 42,
    ITEM_FEATHERS = 43,
    ITEM_EGG = 44,
    ITEM_PEACOCK = 45,
    ITEM_CHICKEN = 46,
    ITEM_WOOD = 47,
    ITEM_TYPE_COUNT = 48,
};

enum eAnimalType : int32_t
{
    ANIMAL_NONE = -1,
    ANIMAL_GOAT = 0,
    ANIMAL_SHEEP = 1,
    ANIMAL_PEACOCK = 2,
    ANIMAL_CHICKEN = 3,
    ANIMAL_POULT = 4,
};
inline constexpr int32_t ANIMAL_TYPE_COUNT = ANIMAL_POULT + 1;

// The task type ids (what iGMTask::getType answers). The id names the kind
// of job; several task classes may share one, each for its own actor. Effects
// and configuration name the work steps that count towards a combo (the
// table below), and a saved worker keeps the id of its last combo, so the
// values never change. 30, 31 and 33 belong to no task.
enum eTaskType : int32_t
{
    TASK_TYPE_NONE = 0,
    TASK_TYPE_MOVE = 1,
    TASK_TYPE_WAIT = 2,
    TASK_TYPE_MOVE_WAIT = 3,
    TASK_TYPE_DIGGING = 4,
    TASK_TYPE_PLANTING = 5,
    TASK_TYPE_WATERING = 6,
    TASK_TYPE_HARVESTING = 7,
    TASK_TYPE_MILKING = 8,
    // Taking from a bag or an item source.
    TASK_TYPE_TAKE = 9,
    // Loading an item or wood feeder.
    TASK_TYPE_LOAD_RAW = 10,
    // Loading or repairing a factory.
    TASK_TYPE_REPAIR = 11,
    TASK_TYPE_LOAD_STALL = 12,
    TASK_TYPE_LOAD_FORAGE = 13,
    TASK_TYPE_STORE_ITEMS = 14,
    TASK_TYPE_FILL_WATER = 15,
    TASK_TYPE_LEAD_SHEEP = 16,
    TASK_TYPE_TAKE_PEACOCK = 17,
    TASK_TYPE_TAKE_CHICKEN = 18,
    // No task: the shearing house counts it towards the farmer's combo.
    TASK_TYPE_CUTTING = 19,
    TASK_TYPE_SWAP_HANDS = 20,
    TASK_TYPE_HELPER_GOAWAY = 21,
    // An animal's own doings.
    TASK_TYPE_STROLL = 22,
    TASK_TYPE_EAT = 23,
    TASK_TYPE_DRINK = 24,
    TASK_TYPE_SLEEP = 25,
    TASK_TYPE_READY = 26,
    TASK_TYPE_FOLLOW = 27,
    TASK_TYPE_NIGHT_WORK = 28,
    TASK_TYPE_PEACOCK_ON_HANDS = 29,
    TASK_TYPE_PEACOCK_WANT = 32,
    TASK_TYPE_CHICKEN_WANT_DRINK = 34,
    TASK_TYPE_LAY_EGGS = 35,
    TASK_TYPE_WAIT_KICK = 36,
    TASK_TYPE_BELL = 37,
    // A working animal's (donkey, hamster).
    TASK_TYPE_SLAVE_WORK = 38,
    TASK_TYPE_SLAVE_SLEEP = 39,
    TASK_TYPE_SLAVE_WAIT = 40,
    TASK_TYPE_SLAVE_EAT = 41,
    // The guard dog's and the thieves'.
    TASK_TYPE_PASTURE = 42,
    TASK_TYPE_THIEF_HUNTING = 43,
    TASK_TYPE_SPAWN = 44,
    TASK_TYPE_STEAL = 45,
};

enum eFactoryType : int32_t
{
    FACTORY_NONE = -1,
    FACTORY_XXX = 0,
};

enum eUpgradeType : int32_t
{
    UPGRADE_NONE = -1,
    UPGRADE_CHARACTER_MOVE_SPEED = 0,
    UPGRADE_FACTORY = 1,
    UPGRADE_GRASS = 2,
    UPGRADE_ANIMAL = 3,
    UPGRADE_HELPER = 4,
    UPGRADE_WOOD = 5,
    UPGRADE_BUCKET = 6,
};
inline constexpr int32_t UPGRADE_TYPE_COUNT = UPGRADE_BUCKET + 1;

// Helper kinds, also the indices of the four timed skills.
enum eHelperType : int32_t
{
    HELPER_SPEED_UP = 0,
    HELPER_GARDENER = 1,
    HELPER_HERDER = 2,
    HELPER_REPAIRER = 3,
    HELPER_NONE = 4,
};

enum eThiefType : int32_t
{
    THIEF_NONE = -1,
    THIEF_FAST = 0,
    THIEF_MEDIUM = 1,
    THIEF_FAT = 2,
    THIEF_MONKEY = 3,
};
inline constexpr int32_t THIEF_TYPE_COUNT = THIEF_MONKEY + 1;

enum eThiefAction : int32_t
{
    THIEF_ACTION_NONE = -1,
    THIEF_ACTION_STEAL_PLANT = 0,
    THIEF_ACTION_STEAL_ANIMAL = 1,
    THIEF_ACTION_STEAL_BAG = 2,
    THIEF_ACTION_STEAL_TRAY = 3,
    THIEF_ACTION_STEAL_FEEDER = 4,
    THIEF_ACTION_HARVEST_PLANT = 5,
    THIEF_ACTION_DRINK_WATER = 6,
};
inline constexpr int32_t THIEF_ACTION_COUNT = THIEF_ACTION_DRINK_WATER + 1;

enum eObstacleType : int32_t
{
    OBSTACLE_NONE = -1,
    OBSTACLE_COMPETITOR = 0,
    OBSTACLE_MOVABLE = 1,
    OBSTACLE_FIXED = 2,
    OBSTACLE_TRAP = 3,
};
inline constexpr int32_t OBSTACLE_TYPE_COUNT = OBSTACLE_TRAP + 1;

enum eTrophyType : int32_t
{
    TROPHY_NONE = -1,
    TROPHY_PURPOSEFUL_FARMER = 0,
    TROPHY_UPGRADE_MASTER,
    TROPHY_MONEY_SAVER,
    TROPHY_RICH_MAN,
    TROPHY_NOVICE,
    TROPHY_APPRENTICE,
    TROPHY_GRANDMASTER,
    TROPHY_CHAIN_MAKER,
    TROPHY_CHAIN_MASTER,
    TROPHY_NIGHT_HARVESTER,
    TROPHY_HUNTER,
    TROPHY_NIGHT_HUNTER,
    TROPHY_SILENT_HUNTER,
    TROPHY_RUNNING_FARMER,
    TROPHY_SILVER_CRATE,
    TROPHY_GOLD_CRATE,
    TROPHY_SILVER_HANDS,
    TROPHY_GOLD_HANDS,
    TROPHY_SILVER_BUCKET,
    TROPHY_GOLD_BUCKET,
    TROPHY_SILVER_WOODCUTTER,
    TROPHY_GOLD_WOODCUTTER,
    TROPHY_SILVER_BAG,
    TROPHY_GOLD_BAG,
    TROPHY_CAREFUL_CATTLEMAN,
    TROPHY_FASTEST_FILLER,
    TROPHY_BEAUTIFUL_HERBARIUM,
    TROPHY_COLLECTOR_SHELLS,
    TROPHY_CANDY,
    TROPHY_WEAVER,
    TROPHY_EXCELLENT_SELLER,
    TROPHY_JOLLY_SHEPHERD,
    TROPHY_FACTORY_TYCOON,
    TROPHY_MAD_FARMER,
    TROPHY_INVALUABLE_EXPERIENCE,
    TROPHY_FASTER_THAN_THE_WIND,
    TROPHY_MINIGAME_EXPERT,
    TROPHY_HAMSTER,
    TROPHY_TYPE_COUNT,
};

// The two-way name tables of the enumerations above. They are complete
// before the program's entry function runs and never change afterwards;
// readers look values and names up directly in them.
class cGMTypeNames
{
public:
    static Utils::WTagTable<eObjectKind> ms_object_kinds;
    static Utils::WTagTable<eItemType> ms_item_types;
    static Utils::WTagTable<eAnimalType> ms_animal_types;
    static Utils::WTagTable<eTaskType> ms_task_types;
    // Filled as the others, though no reader tells factories apart by it.
    static Utils::WTagTable<eFactoryType> ms_factory_types;
    static Utils::WTagTable<eUpgradeType> ms_upgrade_types;
    static Utils::WTagTable<eHelperType> ms_helper_types;
    static Utils::WTagTable<eThiefType> ms_thief_types;
    static Utils::WTagTable<eThiefAction> ms_thief_actions;
    static Utils::WTagTable<eObstacleType> ms_obstacle_types;
    static Utils::WTagTable<eTrophyType> ms_trophy_types;

    // The value of a name, or the table's "none" value (the ..._NONE
    // constant of its enumeration) for a name the table does not hold; the
    // unknown name is logged as a WARNING on "game".
    template <class T>
    static T valueOf(const Utils::WTagTable<T>& table, const WString& name, T none)
    {
        T value = none;
        if (!table.findValue(name, value))
            warnUnknownName(name);
        return value;
    }

    // Shorthands of valueOf for the tables that configuration reads.
    static eItemType getItemType(const WString& name) { return valueOf(ms_item_types, name, ITEM_NONE); }
    static eAnimalType getAnimalType(const WString& name) { return valueOf(ms_animal_types, name, ANIMAL_NONE); }
    static eHelperType getHelperType(const WString& name) { return valueOf(ms_helper_types, name, HELPER_NONE); }
    static eTrophyType getTrophyType(const WString& name) { return valueOf(ms_trophy_types, name, TROPHY_NONE); }

    // Names of values: table.getName(value), empty for a value it does not hold.

    // A table of names indexed by an enumeration's values 0 .. N-1 names
    // each of them: sized by the enumeration's count, a table with a name
    // too many does not compile, and one with a name too few fails this
    // check in a static_assert.
    template <size_t N>
    static constexpr bool allNamed(const std::array<const char16_t*, N>& names)
    {
        for (const char16_t* name : names)
            if (name == nullptr || *name == 0)
                return false;
        return true;
    }

private:
    static void warnUnknownName(const WString& name);
};
