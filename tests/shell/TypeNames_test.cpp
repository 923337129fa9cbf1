#include "shell/TypeNames.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Every name gives back its value and every value its name, and the table
// holds the expected number of entries.
template <class T>
void expectBothWays(const Utils::WTagTable<T>& table, size_t entries, const char* what)
{
    EXPECT_EQ(table.getNames().size(), entries) << what;
    EXPECT_EQ(table.getValues().size(), entries) << what;
    for (const auto& [value, name] : table.getNames()) {
        EXPECT_EQ(table.getValue(name), value) << what << " " << toUTF8(name);
        EXPECT_FALSE(name.empty()) << what;
    }
}

TEST(TypeNamesTest, EveryTableMapsEveryEntryBothWays)
{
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
    for (int32_t v = 0; v < ITEM_TYPE_COUNT; ++v)
        EXPECT_TRUE(cGMTypeNames::ms_item_types.hasValue(eItemType(v))) << v;
    for (int32_t v = 0; v < TROPHY_TYPE_COUNT; ++v)
        EXPECT_TRUE(cGMTypeNames::ms_trophy_types.hasValue(eTrophyType(v))) << v;

    for (int32_t unnamed : {3, 5, 6, 7, 27, 29, 30, 31, 32})
        EXPECT_FALSE(cGMTypeNames::ms_object_kinds.hasValue(eObjectKind(unnamed))) << unnamed;

    struct Case
    {
        WString name;
        int32_t value;
    };
    const Case items[] = {{u"none", 0}, {u"yavan_apple_seed", 7}, {u"grass_seed", 14}, {u"empty_basket", 31},
                          {u"veer", 41}, {u"wood", 47}};
    for (const Case& c : items)
        EXPECT_EQ(cGMTypeNames::ms_item_types.getName(eItemType(c.value)), c.name) << c.value;
    EXPECT_EQ(cGMTypeNames::ms_object_kinds.getName(OBJECT_KIND_COCONUT_PALM), WString(u"coconut_palm"));
    EXPECT_EQ(cGMTypeNames::ms_object_kinds.getName(OBJECT_KIND_DRINKING_BOWL), WString(u"drinking_bowl"));
    EXPECT_EQ(cGMTypeNames::ms_task_types.getName(TASK_TYPE_CUTTING), WString(u"cutting"));
    EXPECT_EQ(cGMTypeNames::ms_factory_types.getName(FACTORY_XXX), WString(u"FACTORY_xxx"));
    EXPECT_EQ(cGMTypeNames::ms_upgrade_types.getName(UPGRADE_BUCKET), WString(u"bucket"));
    EXPECT_EQ(cGMTypeNames::ms_helper_types.getName(HELPER_REPAIRER), WString(u"repairer"));
    EXPECT_EQ(cGMTypeNames::ms_thief_actions.getName(THIEF_ACTION_DRINK_WATER), WString(u"drink_water"));
    EXPECT_EQ(cGMTypeNames::ms_obstacle_types.getName(OBSTACLE_MOVABLE), WString(u"movable_obstacle"));
    EXPECT_EQ(cGMTypeNames::ms_trophy_types.getName(TROPHY_HAMSTER), WString(u"TROPHY_HAMSTER"));
    EXPECT_EQ(cGMTypeNames::ms_trophy_types.getName(TROPHY_SILVER_WOODCUTTER), WString(u"TROPHY_SILVER_WOODCUTTER"));
}

// Names are case-sensitive; an unknown name gives the table's none value and
// a warning, never a value of the table.
TEST(TypeNamesTest, UnknownNamesGiveNone)
{
    Fixtures::RecordingLogs logs;
    EXPECT_EQ(cGMTypeNames::getItemType(u"milk"), ITEM_MILK);
    EXPECT_TRUE(logs.log.lines.empty());
    EXPECT_EQ(cGMTypeNames::getItemType(u"Milk"), ITEM_NONE);
    EXPECT_EQ(cGMTypeNames::getAnimalType(u"cow"), ANIMAL_NONE);
    EXPECT_EQ(cGMTypeNames::getHelperType(u""), HELPER_NONE);
    EXPECT_EQ(cGMTypeNames::getTrophyType(u"trophy_hamster"), TROPHY_NONE);
    EXPECT_EQ(cGMTypeNames::valueOf(cGMTypeNames::ms_thief_types, u"sneaky", THIEF_NONE), THIEF_NONE);
    ASSERT_EQ(logs.log.lines.size(), 5u);
    EXPECT_EQ(logs.log.lines[0], std::make_pair(int(LOG_WARNING), std::string("cGMTypeNames - unknown name \"Milk\"")));
    EXPECT_TRUE(cGMTypeNames::ms_object_kinds.getName(OBJECT_KIND_SLAVE).empty());
}
} // namespace
