/*
 * Fills the two-way tables between enumeration values and the words that configuration uses for
 * them. Enumerations numbered from 0 without gaps take their names from arrays in which the
 * position is the value; the others list explicit pairs. Each table has a fill function that a
 * static initializer at the end is given to run. Lookups go through the header's valueOf, which
 * comes back here only to log a name it did not find.
 */
#include "shell/TypeNames.h"

#include "core/StaticInitializer.h"
#include "shell/GameLog.h"

#include <array>
#include <cstddef>
#include <utility>

// Only logs: valueOf has already settled on the caller's "none" value, so an unknown name does not
// stop the loading.
void cGMTypeNames::warnUnknownName(const WString& name)
{
    GameLog::write(LOG_WARNING, u"cGMTypeNames - unknown name \"" + name + u"\"");
}

namespace
{
// For enumerations with gaps or with values that have no word: a value left out of the list gets
// no name, and nothing checks for it.
template <class T>
void fill(Utils::WTagTable<T>& table, std::initializer_list<std::pair<T, const char16_t*>> entries)
{
    for (const auto& [value, name] : entries)
        table.add(value, name);
}

// Values 0, 1, 2, ... in order, from a table sized by the enumeration's
// count and checked by allNamed where it is defined.
template <class T, size_t N>
void fillInOrder(Utils::WTagTable<T>& table, const std::array<const char16_t*, N>& names)
{
    // The index becomes the value, so a name's place in its array is its meaning: names[5] of the
    // items is registered for ITEM_TANGERINE_SEED = 5.
    for (size_t value = 0; value < N; ++value)
        table.add(static_cast<T>(value), names[value]);
}

// The order must follow eItemType exactly. The compile-time checks catch a wrong number of names
// but not two that are swapped, which would silently exchange the items. "none" is a real entry at
// 0, so looking it up gives ITEM_NONE without a warning, unlike an unknown word.
constexpr std::array<const char16_t*, ITEM_TYPE_COUNT> ITEM_NAMES = {
    u"none", u"crate", u"bucket", u"coop", u"repair", u"tangerine_seed", u"carambola_seed",
    u"yavan_apple_seed", u"melon_seed", u"banana_seed", u"pineapple_seed", u"watermelon_seed",
    u"coffee_seed", u"soil", u"grass_seed", u"coconut", u"shell", u"tangerine", u"carambola",
    u"yavan_apple", u"melon", u"banana", u"pineapple", u"watermelon", u"coffee", u"grass", u"water",
    u"milk", u"empty_water", u"empty_crate", u"empty_coop", u"empty_basket", u"ice",
    u"juice_carambola", u"jam_tangerine", u"roasted_coffee", u"flake_coconut", u"fruit_icecream",
    u"coconut_icecream", u"fruit_milk", u"yarn", u"veer", u"wool", u"feathers", u"egg", u"peacock",
    u"chicken", u"wood"};
// An array given too few names is padded with null pointers, which is what this check finds; an
// added item without a name stops the build here.
static_assert(cGMTypeNames::allNamed(ITEM_NAMES), "every item kind has a name");

// ANIMAL_NONE is -1 and lies outside the array, so no word stands for it. "peacock" and "chicken"
// are item names as well; separate tables keep animal 3 apart from item 46.
constexpr std::array<const char16_t*, ANIMAL_TYPE_COUNT> ANIMAL_NAMES = {u"goat", u"sheep", u"peacock", u"chicken",
                                                                          u"poult"};
static_assert(cGMTypeNames::allNamed(ANIMAL_NAMES), "every animal type has a name");

// "wood" is value 5 here but item 47 and object kind 14 elsewhere, so a word has a meaning only
// together with its table.
constexpr std::array<const char16_t*, UPGRADE_TYPE_COUNT> UPGRADE_NAMES = {
    u"character_move_speed", u"factory", u"grass", u"animal", u"helper", u"wood", u"bucket"};
static_assert(cGMTypeNames::allNamed(UPGRADE_NAMES), "every upgrade kind has a name");

// The four timed skills; HELPER_NONE follows them.
constexpr std::array<const char16_t*, HELPER_NONE> HELPER_NAMES = {u"speed_up", u"gardener", u"herder", u"repairer"};
static_assert(cGMTypeNames::allNamed(HELPER_NAMES), "every helper kind has a name");

constexpr std::array<const char16_t*, THIEF_TYPE_COUNT> THIEF_NAMES = {u"fast", u"medium", u"fat", u"monkey"};
static_assert(cGMTypeNames::allNamed(THIEF_NAMES), "every thief type has a name");

// A new action goes at the end of both the enumeration and this list, and THIEF_ACTION_COUNT must
// then be derived from it; otherwise the array keeps its old size.
constexpr std::array<const char16_t*, THIEF_ACTION_COUNT> THIEF_ACTION_NAMES = {
    u"steal_plant", u"steal_animal", u"steal_bag", u"steal_tray", u"steal_feeder", u"harvest_plant", u"drink_water"};
static_assert(cGMTypeNames::allNamed(THIEF_ACTION_NAMES), "every thief action has a name");

// The words for values 1 and 2 are longer than their constants: OBSTACLE_MOVABLE is
// "movable_obstacle" and OBSTACLE_FIXED is "fixed_obstacle".
constexpr std::array<const char16_t*, OBSTACLE_TYPE_COUNT> OBSTACLE_NAMES = {u"competitor", u"movable_obstacle",
                                                                             u"fixed_obstacle", u"trap"};
static_assert(cGMTypeNames::allNamed(OBSTACLE_NAMES), "every obstacle type has a name");

// These names carry the full constant, prefix included, where the other arrays use lower-case
// words. Beyond the first, the enumeration's values are implicit, so a trophy inserted in the
// middle renumbers all that follow and its name must go in at the same position here.
constexpr std::array<const char16_t*, TROPHY_TYPE_COUNT> TROPHY_NAMES = {
    u"TROPHY_PURPOSEFUL_FARMER", u"TROPHY_UPGRADE_MASTER", u"TROPHY_MONEY_SAVER", u"TROPHY_RICH_MAN",
    u"TROPHY_NOVICE", u"TROPHY_APPRENTICE", u"TROPHY_GRANDMASTER", u"TROPHY_CHAIN_MAKER",
    u"TROPHY_CHAIN_MASTER", u"TROPHY_NIGHT_HARVESTER", u"TROPHY_HUNTER", u"TROPHY_NIGHT_HUNTER",
    u"TROPHY_SILENT_HUNTER", u"TROPHY_RUNNING_FARMER", u"TROPHY_SILVER_CRATE", u"TROPHY_GOLD_CRATE",
    u"TROPHY_SILVER_HANDS", u"TROPHY_GOLD_HANDS", u"TROPHY_SILVER_BUCKET", u"TROPHY_GOLD_BUCKET",
    u"TROPHY_SILVER_WOODCUTTER", u"TROPHY_GOLD_WOODCUTTER", u"TROPHY_SILVER_BAG", u"TROPHY_GOLD_BAG",
    u"TROPHY_CAREFUL_CATTLEMAN", u"TROPHY_FASTEST_FILLER", u"TROPHY_BEAUTIFUL_HERBARIUM",
    u"TROPHY_COLLECTOR_SHELLS", u"TROPHY_CANDY", u"TROPHY_WEAVER", u"TROPHY_EXCELLENT_SELLER",
    u"TROPHY_JOLLY_SHEPHERD", u"TROPHY_FACTORY_TYCOON", u"TROPHY_MAD_FARMER",
    u"TROPHY_INVALUABLE_EXPERIENCE", u"TROPHY_FASTER_THAN_THE_WIND", u"TROPHY_MINIGAME_EXPERT",
    u"TROPHY_HAMSTER"};
static_assert(cGMTypeNames::allNamed(TROPHY_NAMES), "every trophy has a name");

// Pairs are needed because the named kinds are not contiguous: 3, 5 to 7, 27 and 29 to 32 have no
// word. Their names cannot be looked up, and valueOf answers with the caller's "none" value for
// them.
void fillObjectKinds()
{
    fill(cGMTypeNames::ms_object_kinds,
         {{OBJECT_KIND_CHARACTER, u"character"},   {OBJECT_KIND_HELPER, u"helper"},
          {OBJECT_KIND_ANIMAL, u"animal"},         {OBJECT_KIND_FACTORY, u"factory"},
          {OBJECT_KIND_STOREHOUSE, u"storehouse"}, {OBJECT_KIND_BAG, u"bag"},
          {OBJECT_KIND_CRATES, u"crates"},         {OBJECT_KIND_BUCKETS, u"buckets"},
          {OBJECT_KIND_COOPS, u"coops"},           {OBJECT_KIND_TOOLS, u"tools"},
          {OBJECT_KIND_WOOD, u"wood"},             {OBJECT_KIND_WELL, u"well"},
          {OBJECT_KIND_DRINKING_BOWL, u"drinking_bowl"}, {OBJECT_KIND_DOG_HOUSE, u"dog_house"},
          {OBJECT_KIND_THIEF, u"thief"},           {OBJECT_KIND_DOG, u"dog"},
          {OBJECT_KIND_SOIL, u"soil"},             {OBJECT_KIND_PLANT, u"plant"},
          {OBJECT_KIND_HEN_HOUSE, u"hen_house"},   {OBJECT_KIND_CUT_HOUSE, u"cut_house"},
          {OBJECT_KIND_STALL, u"stall"},           {OBJECT_KIND_STORAGE, u"storage"},
          {OBJECT_KIND_BELL, u"bell"},             {OBJECT_KIND_COCONUT_PALM, u"coconut_palm"}});
}

void fillItemTypes()
{
    fillInOrder(cGMTypeNames::ms_item_types, ITEM_NAMES);
}

void fillAnimalTypes()
{
    fillInOrder(cGMTypeNames::ms_animal_types, ANIMAL_NAMES);
}

// Only seven of the task types have a word, with the values 4 to 8, 11 and 19. A name such as
// "move" is therefore unknown to this table although the type exists.
void fillTaskTypes()
{
    fill(cGMTypeNames::ms_task_types,
         {{TASK_TYPE_DIGGING, u"digging"},
          {TASK_TYPE_PLANTING, u"planting"},
          {TASK_TYPE_WATERING, u"watering"},
          {TASK_TYPE_HARVESTING, u"harvesting"},
          {TASK_TYPE_MILKING, u"milking"},
          {TASK_TYPE_REPAIR, u"repair"},
          {TASK_TYPE_CUTTING, u"cutting"}});
}

void fillFactoryTypes()
{
    fill(cGMTypeNames::ms_factory_types, {{FACTORY_XXX, u"FACTORY_xxx"}});
}

void fillUpgradeTypes()
{
    fillInOrder(cGMTypeNames::ms_upgrade_types, UPGRADE_NAMES);
}

// Registers 0 to 3. HELPER_NONE is 4, the array's size, so it stays without a name and still
// serves as the answer for an unknown word.
void fillHelperTypes()
{
    fillInOrder(cGMTypeNames::ms_helper_types, HELPER_NAMES);
}

void fillThiefTypes()
{
    fillInOrder(cGMTypeNames::ms_thief_types, THIEF_NAMES);
}

void fillThiefActions()
{
    fillInOrder(cGMTypeNames::ms_thief_actions, THIEF_ACTION_NAMES);
}

void fillObstacleTypes()
{
    fillInOrder(cGMTypeNames::ms_obstacle_types, OBSTACLE_NAMES);
}

void fillTrophyTypes()
{
    fillInOrder(cGMTypeNames::ms_trophy_types, TROPHY_NAMES);
}
} // namespace

// Each table is defined next to the initializer that fills it, so within
// this file the order is fixed: complete before any start-up code runs.
Utils::WTagTable<eObjectKind> cGMTypeNames::ms_object_kinds;
// Objects at file scope in one source file are initialised in the order they are defined, so the
// table must stay above the initializer that fills it; swapped, the fill could run on a table not
// yet constructed.
static Utils::StaticInitializer s_objectKinds(fillObjectKinds, &cGMTypeNames::ms_object_kinds);
Utils::WTagTable<eItemType> cGMTypeNames::ms_item_types;
// The name arrays are constexpr and thus ready before any of these initializers, so their place in
// the file does not matter to the order here.
static Utils::StaticInitializer s_itemTypes(fillItemTypes, &cGMTypeNames::ms_item_types);
Utils::WTagTable<eAnimalType> cGMTypeNames::ms_animal_types;
static Utils::StaticInitializer s_animalTypes(fillAnimalTypes, &cGMTypeNames::ms_animal_types);
Utils::WTagTable<eTaskType> cGMTypeNames::ms_task_types;
static Utils::StaticInitializer s_taskTypes(fillTaskTypes, &cGMTypeNames::ms_task_types);
Utils::WTagTable<eFactoryType> cGMTypeNames::ms_factory_types;
static Utils::StaticInitializer s_factoryTypes(fillFactoryTypes, &cGMTypeNames::ms_factory_types);
Utils::WTagTable<eUpgradeType> cGMTypeNames::ms_upgrade_types;
static Utils::StaticInitializer s_upgradeTypes(fillUpgradeTypes, &cGMTypeNames::ms_upgrade_types);
Utils::WTagTable<eHelperType> cGMTypeNames::ms_helper_types;
static Utils::StaticInitializer s_helperTypes(fillHelperTypes, &cGMTypeNames::ms_helper_types);
Utils::WTagTable<eThiefType> cGMTypeNames::ms_thief_types;
static Utils::StaticInitializer s_thiefTypes(fillThiefTypes, &cGMTypeNames::ms_thief_types);
Utils::WTagTable<eThiefAction> cGMTypeNames::ms_thief_actions;
static Utils::StaticInitializer s_thiefActions(fillThiefActions, &cGMTypeNames::ms_thief_actions);
Utils::WTagTable<eObstacleType> cGMTypeNames::ms_obstacle_types;
static Utils::StaticInitializer s_obstacleTypes(fillObstacleTypes, &cGMTypeNames::ms_obstacle_types);
Utils::WTagTable<eTrophyType> cGMTypeNames::ms_trophy_types;
// A further table needs its declaration in the class, a fill function, its definition here and an
// initializer below that; without the last, it would stay empty and every lookup in it would log a
// warning.
static Utils::StaticInitializer s_trophyTypes(fillTrophyTypes, &cGMTypeNames::ms_trophy_types);
