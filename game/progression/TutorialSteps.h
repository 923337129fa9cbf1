#pragma once

#include "core/WString.h"
#include "core/WTagTable.h"

#include <cstdint>
#include <vector>

// The tutorial's steps: four lesson chains for campaign levels 1-4 (0-9,
// 10-20, the two harvest lessons 21 and 22, 23-32, 33-50) and the context
// hints of later levels (52-94) between two markers that are never current.
// The names are the section names of "Config/Game/tutorial.ini" and of the
// three pointer files. The lesson words (corn, strawberry, popcorn, cow)
// name the lessons; the objects behind them are the tangerine, the yavan
// apple, the tangerine jam machine and the goat.
enum eTutorialStep : int32_t
{
    STEP_L1_WELCOME = 0,
    STEP_L1_TAKE_CORN_SEED = 1,
    STEP_L1_PLANT_CORN_1 = 2,
    STEP_L1_PLANT_CORN_2 = 3,
    STEP_L1_TAKE_CRATE = 4,
    STEP_L1_HARVEST_CORN = 5,
    STEP_L1_CORN_TO_STOREHOUSE = 6,
    STEP_L1_TAKE_BUCKET = 7,
    STEP_L1_MILK_COW = 8,
    STEP_L1_MILK_TO_STOREHOUSE = 9,
    STEP_L2_WELCOME = 10,
    STEP_L2_OPEN_SHOP = 11,
    STEP_L2_BUY_STRAWBERRY_SEEDS = 12,
    STEP_L2_PLACE_STRAWBERRY_SEEDS = 13,
    STEP_L2_TAKE_STRAWBERRY_SEEDS = 14,
    STEP_L2_PLANT_STRAWBERRY_SEEDS = 15,
    STEP_L2_COW_WISH_EAT = 16,
    STEP_L2_TAKE_GRASS_SEED = 17,
    STEP_L2_PLANT_GRASS_SEED = 18,
    STEP_L2_KICK_GOAT = 19,
    STEP_L2_HARVEST_ALL = 20,
    STEP_L2_HARVEST_CORN = 21,
    STEP_L2_HARVEST_STRAWBERRY = 22,
    STEP_L3_WELCOME = 23,
    STEP_L3_COW_WISH_DRINK = 24,
    STEP_L3_TAKE_BUCKET = 25,
    STEP_L3_TAKE_WATER = 26,
    STEP_L3_FILL_DRINKING_BOWL = 27,
    STEP_L3_TURN_ON_MOVE_MODE = 28,
    STEP_L3_PICK_UP_DRINKING_BOWL = 29,
    STEP_L3_PUT_DOWN_DRINKING_BOWL = 30,
    STEP_L3_TURN_OFF_MOVE_MODE = 31,
    STEP_L3_HARVEST_ALL = 32,
    STEP_L4_WELCOME = 33,
    STEP_L4_OPEN_SHOP_1 = 34,
    STEP_L4_BUY_POPCORN_MACHINE = 35,
    STEP_L4_PLACE_POPCORN_MACHINE = 36,
    STEP_L4_OPEN_SHOP_2 = 37,
    STEP_L4_BUY_SOIL = 38,
    STEP_L4_PLACE_BAG_SOIL = 39,
    STEP_L4_TAKE_BAG_SOIL = 40,
    STEP_L4_MAKE_SOILS = 41,
    STEP_L4_PLANT_CORN = 42,
    STEP_L4_MAKE_POPCORN = 43,
    STEP_L4_TAKE_WOOD = 44,
    STEP_L4_PUT_WOOD = 45,
    STEP_L4_POPCORN_WAIT = 46,
    STEP_L4_POPCORN_TO_STOREHOUSE = 47,
    STEP_L4_COMPLETE_ORDER = 48,
    STEP_L4_TIMER = 49,
    STEP_L4_HARVEST_ALL = 50,
    STEP_CONTEXT_BEGIN = 51,
    STEP_C_PLANT_WATER = 52,
    STEP_C_PLANT_DIE = 53,
    STEP_C_NO_ANIMALS_FOOD = 54,
    STEP_C_NO_ANIMALS_WATER = 55,
    STEP_C_NO_CHICKEN_WATER = 56,
    STEP_C_FIRST_EGGS = 57,
    STEP_C_GOOSE_TO_CUTHOUSE = 58,
    STEP_C_FIRST_PLUMAGE = 59,
    STEP_C_BAG_DIE = 60,
    STEP_C_NEED_MORE_COWS = 61,
    STEP_C_NEED_CARAMBOLA = 62,
    STEP_C_NEED_FRUIT_MIXER = 63,
    STEP_C_NEED_REPAIR_KIT = 64,
    STEP_C_NEED_HEN_HOUSE_AND_HEN = 65,
    STEP_C_NEED_HEN = 66,
    STEP_C_NEED_WATERMELON_SEEDS = 67,
    STEP_C_NEED_PEACOCK = 68,
    STEP_C_NEED_PINEAPPLE_SEEDS = 69,
    STEP_C_NEED_CARAMBOLA_JUICE_STATION = 70,
    STEP_C_NEED_ICE_MAKER_AND_ICECREAM_FRUIT_STATION = 71,
    STEP_C_NEED_ICE_MAKER = 72,
    STEP_C_NEED_ICECREAM_FRUIT_STATION = 73,
    STEP_C_NEED_COFFEE_SEEDS = 74,
    STEP_C_NEED_DOG = 75,
    STEP_C_ACTIVATE_SPEEDUP = 76,
    STEP_C_SKILL_GARDENER = 77,
    STEP_C_SKILL_HARVESTER = 78,
    STEP_C_SKILL_FULL = 79,
    STEP_C_HELPER = 80,
    STEP_C_NIGHT = 81,
    STEP_C_DONKEY = 82,
    STEP_C_GOAT_SLEEP = 83,
    STEP_C_FILL_NIGHT_STALL = 84,
    STEP_C_NEED_NIGHT_STALL = 85,
    STEP_C_FIRST_THIEF = 86,
    STEP_C_THIEF_WORK = 87,
    STEP_C_ZOOM = 88,
    STEP_C_FILL_DONKEY = 89,
    STEP_C_COCONUT = 90,
    STEP_C_SHELLS = 91,
    STEP_C_NEED_CUT_HOUSE = 92,
    STEP_C_SHEEP_READY = 93,
    STEP_C_COOPS = 94,
    STEP_CONTEXT_END = 95,
    STEP_NONE = 96,
    TUTORIAL_STEP_COUNT = 97,
};

// The objects a lesson remembers: what its pointers point at and what it
// lets the player use. TARGET_EVENT is the object handed in with the event
// that started a context hint (or the one a step's start chose to point at).
enum eTutorialTarget : int32_t
{
    TARGET_NONE = -1,
    TARGET_BED_A = 0,
    TARGET_BED_B,
    TARGET_BED_C,
    TARGET_BED_D,
    TARGET_GOAT,
    TARGET_GRASS_BAG,
    TARGET_CRATE,
    TARGET_BUCKET,
    TARGET_DRINKING_BOWL,
    TARGET_STOREHOUSE,
    TARGET_POPCORN_MACHINE,
    TARGET_POPCORN_TRAY,
    TARGET_FRUIT_FEEDER,
    TARGET_WOOD_FEEDER,
    TARGET_SOIL_BAG,
    TARGET_FRUIT_BAG,
    TARGET_WELL,
    TARGET_YAVAN_BAG,
    TARGET_EVENT,
    TARGET_COUNT,
    // Pointer targets only: the manager's own place highlights.
    TARGET_BAG_HIGHLIGHT = TARGET_COUNT,
    TARGET_BOWL_HIGHLIGHT,
};

namespace TutorialSteps
{
// Which clock runs a step's self-timer.
enum eClock : uint8_t
{
    CLOCK_NONE = 0,
    CLOCK_GAME = 1,
    CLOCK_MENU = 2,
};

// Groups of objects a step lets the player use (bits of sStep::allowed).
enum eAllow : uint32_t
{
    ALLOW_NOTHING = 0,
    ALLOW_ANYTHING = 1u << 0,
    ALLOW_FRUIT_BAG = 1u << 1,
    ALLOW_BED_A = 1u << 2,
    ALLOW_BED_B = 1u << 3,
    // Beds A and B and the plants on them.
    ALLOW_BEDS_AB_PLANTS = 1u << 4,
    ALLOW_BEDS_AD = 1u << 5,
    ALLOW_CRATE = 1u << 6,
    ALLOW_STOREHOUSE = 1u << 7,
    ALLOW_BUCKET = 1u << 8,
    ALLOW_GOAT = 1u << 9,
    ALLOW_YAVAN_BAG = 1u << 10,
    ALLOW_GRASS_BAG = 1u << 11,
    ALLOW_WELL = 1u << 12,
    ALLOW_DRINKING_BOWL = 1u << 13,
    ALLOW_SOIL_BAG = 1u << 14,
    ALLOW_POPCORN_MACHINE = 1u << 15,
    ALLOW_POPCORN_TRAY = 1u << 16,
    ALLOW_FRUIT_FEEDER = 1u << 17,
    ALLOW_WOOD_FEEDER = 1u << 18,
    // Plants growing tangerines (yavan apples) and the beds holding them.
    ALLOW_PLANTS_TANGERINE = 1u << 19,
    ALLOW_PLANTS_YAVAN_APPLE = 1u << 20,
    ALLOW_EVERY_WOOD = 1u << 21,
    ALLOW_EVERY_SHEEP = 1u << 22,
};

// Bits of sStep::extraArrows: further beds that get the step's arrows.
enum eExtraBeds : uint8_t
{
    EXTRA_NONE = 0,
    EXTRA_BED_A = 1u << TARGET_BED_A,
    EXTRA_BEDS_BCD = (1u << TARGET_BED_B) | (1u << TARGET_BED_C) | (1u << TARGET_BED_D),
};

// One row of the step table.
struct sStep
{
    const char16_t* name;
    eClock clock;
    // What the arrows, circles and hint are attached to.
    eTutorialTarget pointer;
    uint32_t allowed;
    // The view scrolls to the pointer target when the step starts.
    bool scroll;
    uint8_t extraArrows;
};

// The row of a step; the NONE row for a value outside 0-96.
const sStep& get(int32_t step);
// The name <-> value table of every step.
const Utils::WTagTable<eTutorialStep>& names();

inline bool isLesson(int32_t step) { return step >= STEP_L1_WELCOME && step <= STEP_L4_HARVEST_ALL; }
inline bool isContextHint(int32_t step) { return step > STEP_CONTEXT_BEGIN && step < STEP_CONTEXT_END; }
// The step ends its chain (the tutorial goes idle after it).
bool endsChain(int32_t step);
// Where backing out of the step leads; STEP_NONE when it cannot be rewound.
int32_t rewindTarget(int32_t step);

// The tutorial event codes and what they start.
struct sEvent
{
    int32_t code;
    int32_t step;
    // The caller's object becomes the event object.
    bool takesObject;
};
// The event's row; null for a code that starts nothing.
const sEvent* findEvent(int32_t code);
// The event recorded as shown when the context hint ends; 0 for hints that
// their rules may show again (and for every other step).
int32_t shownCodeOf(int32_t step);

// A rule that watches a level for something it lacks and, after the step's
// delay, sends the event that shows the step's hint.
struct sHintRule
{
    int32_t step;
    int32_t event;
    // The campaign level (or free-play level) the rule watches.
    int32_t level;
};
// Every hint rule, in the order the manager checks them.
const std::vector<sHintRule>& hintRules();
// The rule of a step; null for a step no rule shows.
const sHintRule* findHintRule(int32_t step);
} // namespace TutorialSteps
