/*
 * Checks the tables that translate between enum values and the words used for them in
 * configuration. One helper walks a table in both directions, and the tests around it pin the
 * number of entries, sample words, the numeric task type ids and the answer to unknown names. A
 * change to an enum or a table that shifts, drops or renames an entry is meant to fail here before
 * it reaches configuration or saved games.
 */
#include "shell/TypeNames.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// Every name gives back its value and every value its name, and the table
// holds the expected number of entries.
template <class T>
void expectBothWays(const Utils::WTagTable<T>& table, size_t entries, const char* what)
{
    // Both directions must have the same size: two values sharing a name, or two names sharing a
    // value, would leave one side short of the expected count.
    EXPECT_EQ(table.getNames().size(), entries) << what;
    EXPECT_EQ(table.getValues().size(), entries) << what;
    for (const auto& [value, name] : table.getNames()) {
        EXPECT_EQ(table.getValue(name), value) << what << " " << toUTF8(name);
        // Looking up a value that has no name gives an empty text, so an empty name in the table
        // could not be told from a missing one.
        EXPECT_FALSE(name.empty()) << what;
    }
}

TEST(TypeNamesTest, EveryTableMapsEveryEntryBothWays)
{
    // The counts are written out by hand, so adding or removing a table entry means changing its
    // number here as well.
    expectBothWays(cGMTypeNames::ms_object_kinds, 24, "object kinds");
    expectBothWays(cGMTypeNames::ms_item_types, 48, "item types");
    expectBothWays(cGMTypeNames::ms_animal_types, 5, "animals");
    expectBothWays(cGMTypeNames::ms_task_types, 7, "task types");
    expectBothWays(cGMTypeNames::ms_factory_types, 1, "factories");
    expectBothWays(cGMTypeNames::ms_upgrade_types, 7, "upgrades");
    expectBothWays(cGMTypeNames::ms_helper_types, 4, "helpers");
    expectBothWays(cGMTypeNames::ms_thief_types, 4, "thief kinds");
    expectBothWays(cGMTypeNames::ms_thief_actions, 7, "thief actions");
    expectBothWays(cGMTypeNames::ms_obstacle_types, 4, "obstacles");
    expectBothWays(cGMTypeNames::ms_trophy_types, 38, "trophies");
}

TEST(TypeNamesTest, NamesAreTheConfigurationWords)
{
    // Walks the whole range from 0 up to the count, so a value added to the enum without a name
    // fails here.
    for (int32_t v = 0; v < ITEM_TYPE_COUNT; ++v)
        EXPECT_TRUE(cGMTypeNames::ms_item_types.hasValue(eItemType(v))) << v;
    for (int32_t v = 0; v < TROPHY_TYPE_COUNT; ++v)
        EXPECT_TRUE(cGMTypeNames::ms_trophy_types.hasValue(eTrophyType(v))) << v;

    // The object kinds have gaps, unlike the items and trophies above; these values must stay
    // without a name.
    for (int32_t unnamed : {3, 5, 6, 7, 27, 29, 30, 31, 32})
        EXPECT_FALSE(cGMTypeNames::ms_object_kinds.hasValue(eObjectKind(unnamed))) << unnamed;

    struct Case
    {
        WString name;
        int32_t value;
    };
    // Samples from the start, middle and end of the numbering. An item inserted before grass_seed,
    // for example, would move it from 14 to 15 and break the match.
    const Case items[] = {{u"none", 0}, {u"yavan_apple_seed", 7}, {u"grass_seed", 14}, {u"empty_basket", 31},
                          {u"veer", 41}, {u"wood", 47}};
    for (const Case& c : items)
        EXPECT_EQ(cGMTypeNames::ms_item_types.getName(eItemType(c.value)), c.name) << c.value;
    EXPECT_EQ(cGMTypeNames::ms_object_kinds.getName(OBJECT_KIND_COCONUT_PALM), WString(u"coconut_palm"));
    EXPECT_EQ(cGMTypeNames::ms_object_kinds.getName(OBJECT_KIND_DRINKING_BOWL), WString(u"drinking_bowl"));
    EXPECT_EQ(cGMTypeNames::ms_task_types.getName(TASK_TYPE_CUTTING), WString(u"cutting"));
    // The spelling differs between tables, from lower case to upper case to this mixed form, and
    // it matters because lookups are case-sensitive.
    EXPECT_EQ(cGMTypeNames::ms_factory_types.getName(FACTORY_XXX), WString(u"FACTORY_xxx"));
    EXPECT_EQ(cGMTypeNames::ms_upgrade_types.getName(UPGRADE_BUCKET), WString(u"bucket"));
    EXPECT_EQ(cGMTypeNames::ms_helper_types.getName(HELPER_REPAIRER), WString(u"repairer"));
    EXPECT_EQ(cGMTypeNames::ms_thief_actions.getName(THIEF_ACTION_DRINK_WATER), WString(u"drink_water"));
    EXPECT_EQ(cGMTypeNames::ms_obstacle_types.getName(OBSTACLE_MOVABLE), WString(u"movable_obstacle"));
    EXPECT_EQ(cGMTypeNames::ms_trophy_types.getName(TROPHY_HAMSTER), WString(u"TROPHY_HAMSTER"));
    EXPECT_EQ(cGMTypeNames::ms_trophy_types.getName(TROPHY_SILVER_WOODCUTTER), WString(u"TROPHY_SILVER_WOODCUTTER"));
}

// A saved worker keeps the task type id of its last combo, so the ids are
// pinned: a renumbered id would read old saves as another kind of work.
TEST(TypeNamesTest, TaskTypeIdsKeepTheirValues)
{
    // The ids have holes at 30, 31 and 33. Closing them would shift the later ids, such as
    // TASK_TYPE_STEAL from 45 to 42.
    const std::pair<eTaskType, int32_t> ids[] = {
        {TASK_TYPE_NONE, 0},           {TASK_TYPE_MOVE, 1},
        {TASK_TYPE_WAIT, 2},           {TASK_TYPE_MOVE_WAIT, 3},
        {TASK_TYPE_DIGGING, 4},        {TASK_TYPE_PLANTING, 5},
        {TASK_TYPE_WATERING, 6},       {TASK_TYPE_HARVESTING, 7},
        {TASK_TYPE_MILKING, 8},        {TASK_TYPE_TAKE, 9},
        {TASK_TYPE_LOAD_RAW, 10},      {TASK_TYPE_REPAIR, 11},
        {TASK_TYPE_LOAD_STALL, 12},    {TASK_TYPE_LOAD_FORAGE, 13},
        {TASK_TYPE_STORE_ITEMS, 14},   {TASK_TYPE_FILL_WATER, 15},
        {TASK_TYPE_LEAD_SHEEP, 16},    {TASK_TYPE_TAKE_PEACOCK, 17},
        {TASK_TYPE_TAKE_CHICKEN, 18},  {TASK_TYPE_CUTTING, 19},
        {TASK_TYPE_SWAP_HANDS, 20},    {TASK_TYPE_HELPER_GOAWAY, 21},
        {TASK_TYPE_STROLL, 22},        {TASK_TYPE_EAT, 23},
        {TASK_TYPE_DRINK, 24},         {TASK_TYPE_SLEEP, 25},
        {TASK_TYPE_READY, 26},         {TASK_TYPE_FOLLOW, 27},
        {TASK_TYPE_NIGHT_WORK, 28},    {TASK_TYPE_PEACOCK_ON_HANDS, 29},
        {TASK_TYPE_PEACOCK_WANT, 32},  {TASK_TYPE_CHICKEN_WANT_DRINK, 34},
        {TASK_TYPE_LAY_EGGS, 35},      {TASK_TYPE_WAIT_KICK, 36},
        {TASK_TYPE_BELL, 37},          {TASK_TYPE_SLAVE_WORK, 38},
        {TASK_TYPE_SLAVE_SLEEP, 39},   {TASK_TYPE_SLAVE_WAIT, 40},
        {TASK_TYPE_SLAVE_EAT, 41},     {TASK_TYPE_PASTURE, 42},
        {TASK_TYPE_THIEF_HUNTING, 43}, {TASK_TYPE_SPAWN, 44},
        {TASK_TYPE_STEAL, 45},
    };
    for (const auto& [id, value] : ids)
        EXPECT_EQ(int32_t(id), value);
}

// Names are case-sensitive; an unknown name gives the table's none value and
// a warning, never a value of the table.
TEST(TypeNamesTest, UnknownNamesGiveNone)
{
    Fixtures::RecordingLogs logs;
    // A known name must log nothing, so the lines counted below come only from the failed lookups.
    EXPECT_EQ(cGMTypeNames::getItemType(u"milk"), ITEM_MILK);
    EXPECT_TRUE(logs.log.lines.empty());
    EXPECT_EQ(cGMTypeNames::getItemType(u"Milk"), ITEM_NONE);
    EXPECT_EQ(cGMTypeNames::getAnimalType(u"cow"), ANIMAL_NONE);
    EXPECT_EQ(cGMTypeNames::getHelperType(u""), HELPER_NONE);
    // The table spells this trophy in upper case, so the lower-case form, which is how the
    // statistics report prints it, is not found.
    EXPECT_EQ(cGMTypeNames::getTrophyType(u"trophy_hamster"), TROPHY_NONE);
    // Here the caller passes the table and the fallback value itself, where the lookups above need
    // only the name.
    EXPECT_EQ(cGMTypeNames::valueOf(cGMTypeNames::ms_thief_types, u"sneaky", THIEF_NONE), THIEF_NONE);
    // Five failed lookups give five warnings, the empty name included. The assertion stops the
    // test before lines[0] is read from a list that might be empty.
    ASSERT_EQ(logs.log.lines.size(), 5u);
    EXPECT_EQ(logs.log.lines[0], std::make_pair(int(LOG_WARNING), std::string("cGMTypeNames - unknown name \"Milk\"")));
    // The opposite direction: a value without an entry gives an empty text.
    EXPECT_TRUE(cGMTypeNames::ms_object_kinds.getName(OBJECT_KIND_SLAVE).empty());
}
} // namespace
