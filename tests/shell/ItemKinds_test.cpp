// What each item kind is, held against what the shipped data does with it:
// the hands' pictures tell crates from baskets, the bags name what they give,
// the plant files name the crops, the factories' trays their products and
// their feeders what they are loaded with, the cut house's trays what it
// shears, the files of places what lies about the farm, and the goal
// counters name the goods a goal may ask for. Seeds pair with their crops by
// name.

#include "support/TestPaths.h"
#include "core/UIni.h"
#include "shell/ItemKinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <set>

namespace
{
// Both paths are built before main in the order they are written here, and OBJECTS is made from
// BUILT_DATA, so BUILT_DATA must stay first.
const std::filesystem::path BUILT_DATA = std::filesystem::path(Fixtures::buildDir()) / "Data";
const std::filesystem::path OBJECTS = BUILT_DATA / "config" / "Game" / "Objects";

std::string nameOf(int32_t item)
{
    return toUTF8(cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item)));
}

// Changes only the letters a to z, which turns an item name into the spelling of a goal section:
// "coconut" becomes "COCONUT". Underscores, digits and any other characters pass through as they
// are.
WString upper(const WString& text)
{
    WString out = text;
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return out;
}

// Searching backwards from position 0 can match only at the very start, so the rest of a long text
// is never scanned.
bool startsWith(const WString& text, const char16_t* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::list<WString> sectionsOf(const iUIni& ini)
{
    std::list<WString> sections;
    ini.getSections(sections);
    return sections;
}

// Reads the shipped ini files anew before each test and sorts the item names in them into sets by
// the role the data gives them. The tests then ask whether ItemKinds agrees with those sets.
class ItemKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and keeps the test body from running. Without it the
        // directory iterator below would throw on a missing folder.
        ASSERT_TRUE(std::filesystem::is_directory(OBJECTS)) << "build the target \"data\" first";
        const cUIni bags(ANSI::fromUTF8((OBJECTS / "bag.ini").string()));
        for (const WString& section : sectionsOf(bags))
            if (startsWith(section, u"BAG_"))
                bagged.insert(bags.get(section, u"item_type"));
        for (const auto& entry : std::filesystem::directory_iterator(OBJECTS)) {
            if (entry.path().extension() != ".ini")
                continue;
            const cUIni ini(ANSI::fromUTF8(entry.path().string()));
            // Only a section called exactly TRAY counts as a factory's product. The cut house's
            // sections start with TRAY_ and are gathered separately below, so the two kinds stay
            // apart.
            if (ini.hasSection(u"TRAY"))
                trayed.insert(ini.get(u"TRAY", u"item_type"));
            for (const WString& section : sectionsOf(ini)) {
                if (startsWith(section, u"FEEDER"))
                    fed.insert(ini.get(section, u"item_type"));
                if (entry.path().stem() == "cut_house" && startsWith(section, u"TRAY_"))
                    cut.insert(ini.get(section, u"item_type"));
            }
            // A file of places ("coconut_place", "shell_places") says
            // where its kind lies about the farm.
            const std::string stem = entry.path().stem().string();
            // The size check keeps a file named just like the suffix from adding an empty name.
            // "shell_places" has 12 characters and loses 7, which leaves "shell"; it does not end
            // in "_place", so no stem matches both suffixes.
            for (const std::string suffix : {"_place", "_places"})
                if (stem.size() > suffix.size() && stem.ends_with(suffix))
                    placed.insert(ANSI::fromUTF8(stem.substr(0, stem.size() - suffix.size())));
        }
        ASSERT_FALSE(bagged.empty());
        ASSERT_FALSE(trayed.empty());
        // This one matters most: feeders are checked in one direction only, so with an empty set
        // the test would pass without checking any of them.
        ASSERT_FALSE(fed.empty());
        ASSERT_FALSE(cut.empty());
        ASSERT_FALSE(placed.empty());
    }

    // Item names as the ini files spell them. A name given by several files is held once, which is
    // why the tests compare its count with 1.
    std::set<WString> bagged, trayed, fed, cut, placed;
};
} // namespace

TEST_F(ItemKindsTest, EveryKindIsWhatTheShippedDataMakesOfIt)
{
    const cUIni hands(ANSI::fromUTF8((BUILT_DATA / "config" / "Game" / "character_hands.ini").string()));
    const cUIni goals(ANSI::fromUTF8((BUILT_DATA / "config" / "Game" / "products.ini").string()));
    ASSERT_TRUE(hands.hasSection(u"COMMON"));
    ASSERT_TRUE(goals.hasSection(u"COCONUT"));
    // ITEM_NONE is left out because it is no item; it is tested with the other outside values
    // after the loop.
    for (int32_t item = ITEM_NONE + 1; item < ITEM_TYPE_COUNT; ++item) {
        const WString name = cGMTypeNames::ms_item_types.getName(static_cast<eItemType>(item));
        SCOPED_TRACE(toUTF8(name));
        const WString picture = hands.get(u"COMMON", name);
        EXPECT_TRUE(ItemKinds::isItem(item));
        // Comparing two truth values catches both mistakes: a kind claimed without support in the
        // data, and data that the kind does not reflect. The same holds for the checks that
        // follow, down to the storable one.
        EXPECT_EQ(ItemKinds::isFruit(item), picture.find(u"/hands_crate_") != WString::npos);
        EXPECT_EQ(ItemKinds::isBasketGoods(item), picture.find(u"/hands_basket_") != WString::npos);
        EXPECT_EQ(ItemKinds::isBagContent(item), bagged.count(name) == 1);
        EXPECT_EQ(ItemKinds::isCrop(item),
                  std::filesystem::exists(OBJECTS / "Plants" / (toUTF8(name) + ".ini")));
        EXPECT_EQ(ItemKinds::isFactoryProduct(item), trayed.count(name) == 1);
        EXPECT_EQ(ItemKinds::isCutHouseProduct(item), cut.count(name) == 1);
        EXPECT_EQ(ItemKinds::isLocationItem(item), placed.count(name) == 1);
        EXPECT_EQ(ItemKinds::isStorable(item), goals.hasSection(upper(name)));
        // Checked one way only: whatever a shipped feeder takes must be a factory input, but an
        // input that no shipped feeder takes is no failure.
        if (fed.count(name) == 1) {
            EXPECT_TRUE(ItemKinds::isFactoryInput(item)) << "a shipped factory is fed with it";
        }
    }
    // The values next to the valid range on both sides, and a negative one, must belong to none of
    // these kinds.
    for (int32_t outside : {int32_t(ITEM_NONE), -1, int32_t(ITEM_TYPE_COUNT)})
        EXPECT_FALSE(ItemKinds::isItem(outside) || ItemKinds::isBagContent(outside) ||
                     ItemKinds::isFactoryInput(outside) || ItemKinds::isCrop(outside))
            << outside;
}

TEST_F(ItemKindsTest, SeedsGrowTheCropsTheyAreNamedAfter)
{
    for (int32_t item = ITEM_NONE; item < ITEM_TYPE_COUNT; ++item) {
        const std::string name = nameOf(item);
        SCOPED_TRACE(name);
        // The length check comes first because size() - 5 would wrap round for a shorter name. It
        // also rejects a bare "_seed", which would leave no crop name.
        const bool seedName = name.size() > 5 && name.compare(name.size() - 5, 5, "_seed") == 0;
        EXPECT_EQ(ItemKinds::isSeed(item), seedName);
        if (ItemKinds::isSeed(item)) {
            const int32_t crop = ItemKinds::cropOfSeed(item);
            EXPECT_EQ(nameOf(crop) + "_seed", name);
            EXPECT_TRUE(ItemKinds::isCrop(crop));
            // The way back must lead to the same seed, so two seeds can't share one crop.
            EXPECT_EQ(ItemKinds::seedOfCrop(crop), item);
            EXPECT_EQ(ItemKinds::isFruitSeed(item), ItemKinds::isFruit(crop));
        } else {
            EXPECT_FALSE(ItemKinds::isFruitSeed(item));
            EXPECT_EQ(ItemKinds::cropOfSeed(item), item) << "not a seed: its own kind";
        }
        if (!ItemKinds::isCrop(item)) {
            EXPECT_EQ(ItemKinds::seedOfCrop(item), item) << "not a crop: its own kind";
        }
    }
}
