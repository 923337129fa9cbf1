// The progression as the game ships it (the build's Data folder): the level
// tables read whole through the goal tables, a campaign that brings in every
// crop, animal product, factory good, the night and the thieves, every
// trophy with a goal, its pictures and texts, skills the bar can pay for,
// and context hints whose levels the campaign reaches.

#include "hud/ShopButton.h"
#include "progression/ProgressionStage.h"
#include "progression/SkillManager.h"
#include "progression/TrophyManager.h"
#include "progression/TutorialSteps.h"
#include "shell/ItemKinds.h"
#include "shell/Spreadsheet.h"
#include "shell/SplitString.h"
#include "support/ShippedData.h"
#include "world/ObjectFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <list>
#include <string>
#include <set>

namespace
{
using namespace Progression;

class ShippedProgressionTest : public ProgressionStage
{
protected:
    void SetUp() override
    {
        ProgressionStage::SetUp();
        ASSERT_TRUE(Fixtures::shippedDataBuilt("config/Game"));
        for (const char* path : {"config/Game/Tasks/tasks.xml", "config/Game/Tasks/tasks_freeplay.xml",
                                 "config/Game/trophies.ini", "config/Game/skills.ini",
                                 "config/Game/Effects/fx_skill.ini", "config/strings.xml", "config/freeplay.ini",
                                 "config/Game/helper.ini", "config/Game/products.ini",
                                 "config/Game/Shop/sh_products.ini"})
            ASSERT_EQ(Fixtures::loadShippedFile(files, *resources, path), "");
        goals = std::make_unique<cGMLevelTaskManager>();
    }

    // Every item kind some level of the current mode demands, and the
    // levels with the night and with thieves.
    std::set<eItemType> demanded() const
    {
        std::set<eItemType> out;
        for (int level = 1; level <= goals->getLevelCount(); ++level)
            for (const auto& entry : goals->getTask(level)->demandedItems)
                out.insert(entry.first);
        return out;
    }
};

TEST_F(ShippedProgressionTest, TheCampaignBringsInEverything)
{
    const int count = goals->getLevelCount();
    ASSERT_GE(count, 10);
    const cGMLevelTask* first = goals->getTask(1);
    EXPECT_EQ(first->demandedItems, (std::map<eItemType, int32_t>{{ITEM_TANGERINE, 3}, {ITEM_MILK, 1}}));
    EXPECT_GT(first->time, first->timeExpert);
    EXPECT_GT(first->rewardExpert, first->reward);

    const std::set<eItemType> items = demanded();
    std::vector<eItemType> wanted = {ITEM_COCONUT, ITEM_SHELL, ITEM_MILK, ITEM_WOOL, ITEM_FEATHERS, ITEM_EGG, ITEM_CHICKEN};
    wanted.insert(wanted.end(), ItemKinds::FRUITS.begin(), ItemKinds::FRUITS.end());
    wanted.insert(wanted.end(), ItemKinds::FACTORY_PRODUCTS.begin(), ItemKinds::FACTORY_PRODUCTS.end());
    for (eItemType item : wanted)
        EXPECT_EQ(items.count(item), 1u) << toUTF8(cGMTypeNames::ms_item_types.getName(item)) << " is never demanded";

    bool night = false, thieves = false;
    for (int level = 1; level <= count; ++level) {
        SCOPED_TRACE(level);
        const cGMLevelTask* goal = goals->getTask(level);
        EXPECT_EQ(goal->level, level);
        EXPECT_FALSE(goal->demandedItems.empty());
        EXPECT_GT(goal->time, goal->timeExpert);
        EXPECT_GT(goal->timeExpert, 0);
        EXPECT_LE(goals->getHelpers(level), 4u);
        night = night || goals->getNight(level) != 0;
        thieves = thieves || goals->getThiefs(level) != 0;
        // A cutscene comes before a level; none after the last one.
        EXPECT_LE(goals->getComics(level), 4u);
        if (level == count) {
            EXPECT_EQ(goals->getComics(level), 0u);
        }
        if (level > 1) {
            EXPECT_GE(goal->reward, goals->getTask(level - 1)->reward);
        }
    }
    EXPECT_TRUE(night);
    EXPECT_TRUE(thieves);
    EXPECT_EQ(goals->getThiefs(1) + goals->getNight(1), 0u) << "the first level is calm";

    // Every product of the shop's tabs, and the things only the unlock table
    // names, unlocks within each mode's table: a product its table has no
    // column for would be on sale from the first level on. Level 1 offers
    // what it needs.
    std::vector<WString> unlocked = {u"SHELL", u"COCONUT"};
    iUIni* shop = resources->getUIni(u"Config/Game/Shop/sh_products.ini");
    std::list<WString> sections;
    shop->getSections(sections);
    for (const WString& section : sections)
        if (section.substr(0, 4) == u"TAB_") {
            std::vector<WString> names;
            Utils::splitString(names, shop->get(section, u"product"), u",");
            unlocked.insert(unlocked.end(), names.begin(), names.end());
        }
    ASSERT_GT(unlocked.size(), 40u);
    for (int mode : {0, 1}) {
        progress->setMode(mode);
        const unsigned last = unsigned(goals->getLevelCount());
        for (const WString& name : unlocked) {
            const unsigned level = goals->getUnlockLevel(name);
            EXPECT_GE(level, 1u) << toUTF8(name) << " in mode " << mode;
            EXPECT_LE(level, last) << toUTF8(name) << " in mode " << mode;
        }
    }
    progress->setMode(0);
    EXPECT_EQ(goals->getUnlockLevel(u"BAG_TANGERINE"), 1u);

    progress->setMode(1);
    EXPECT_GE(goals->getLevelCount(), 10);
    EXPECT_EQ(demanded().count(ITEM_COCONUT_ICECREAM), 1u);
}

// The names the shipped tables give item kinds and object types: each
// product column of a goal table is an item kind, each kind a goal may ask
// for has its picture in the goal counters' file (and each picture there is
// a kind's), each unlock column and each product of
// the shop is an object type or an upgrade (or one of the things only the
// unlock table names), and every one of them reads back as the same name.
TEST_F(ShippedProgressionTest, EveryNameOfTheTablesIsAKindOrATypeAndBack)
{
    const auto itemKind = [](const WString& name) {
        eItemType kind = ITEM_NONE;
        return cGMTypeNames::ms_item_types.findValue(name, kind) && kind != ITEM_NONE &&
               cGMTypeNames::ms_item_types.getName(kind) == name;
    };
    const auto product = [](const WString& name) {
        eObjectType type = OBJECT_TYPE_NONE;
        if (cGMObjectCreator::ms_names.findValue(name, type))
            return cGMObjectCreator::typeName(type) == name;
        return cSHShopButton::upgradeIndex(name) >= 0;
    };
    const size_t fixedColumns = UNLOCK_HEADER.size();
    for (const char16_t* book : {cGMLevelTaskManager::TASKS_FILE, cGMLevelTaskManager::FREEPLAY_TASKS_FILE}) {
        SCOPED_TRACE(toUTF8(WString(book)));
        const cSpreadsheet workbook(book);
        const cSpreadsheet::Table& tasks = workbook.getSheet(u"Tasks");
        ASSERT_FALSE(tasks.empty());
        for (size_t c = tasksHeader({}).size(); c < tasks.front().size(); ++c)
            EXPECT_TRUE(itemKind(tasks.front()[c])) << toUTF8(tasks.front()[c]);
        const cSpreadsheet::Table& unlock = workbook.getSheet(u"Unlock");
        ASSERT_FALSE(unlock.empty());
        for (size_t c = fixedColumns; c < unlock.front().size(); ++c) {
            const WString& name = unlock.front()[c];
            EXPECT_TRUE(product(name) || name == u"SHELL") << toUTF8(name);
        }
    }

    // The goal counters' pictures: a section per kind a goal may ask for,
    // named in upper case, and no section for a kind the game lacks.
    iUIni* icons = resources->getUIni(u"Config/Game/products.ini");
    std::set<WString> kindSections;
    for (int32_t kind = ITEM_NONE; kind < ITEM_TYPE_COUNT; ++kind) {
        WString section = cGMTypeNames::ms_item_types.getName(eItemType(kind));
        section.toUpper();
        kindSections.insert(section);
        if (kind == ITEM_NONE || ItemKinds::isStorable(kind)) {
            EXPECT_TRUE(icons->hasSection(section)) << toUTF8(section);
        }
    }
    std::list<WString> iconSections;
    icons->getSections(iconSections);
    for (const WString& section : iconSections)
        if (section != u"TEXT_QUANTITY" && section != u"COMMON" && section != u"HINT") {
            EXPECT_EQ(kindSections.count(section), 1u) << toUTF8(section);
        }

    // The shop's tabs list its products.
    iUIni* shop = resources->getUIni(u"Config/Game/Shop/sh_products.ini");
    std::list<WString> sections;
    shop->getSections(sections);
    int products = 0;
    for (const WString& section : sections) {
        if (section.substr(0, 4) != u"TAB_")
            continue;
        std::vector<WString> names;
        Utils::splitString(names, shop->get(section, u"product"), u",");
        for (const WString& name : names) {
            ++products;
            EXPECT_TRUE(product(name)) << toUTF8(name);
        }
    }
    EXPECT_GT(products, 40);
}

// A context hint watches one level of the campaign; a level past the
// campaign's last is never played, and the hint never shows.
TEST_F(ShippedProgressionTest, EveryContextHintWatchesALevelOfTheCampaign)
{
    const int count = goals->getLevelCount();
    std::set<int> beyond;
    for (const TutorialSteps::sHintRule& rule : TutorialSteps::hintRules()) {
        EXPECT_GE(rule.level, 1) << toUTF8(TutorialSteps::names().getName(eTutorialStep(rule.step)));
        if (rule.level > count)
            beyond.insert(rule.level);
    }
    std::string levels;
    for (int level : beyond)
        levels += " " + std::to_string(level);
    EXPECT_TRUE(beyond.empty()) << "context hints watch levels past the campaign's last (" << count << "):" << levels;
}

// What the game keys to a level number finds the table ready for it: a
// level's hint that asks the player to buy something comes on the level
// that brings it to the shop, the repair lesson (due once the level-9 hint
// was seen, while the tools are new) breaks a factory on the tools' first
// level, coconuts and shells come with their hints, the helper leaves and
// free play opens within the campaign, the thieves grow to monkeys and each
// cutscene of the story plays once, in order.
TEST_F(ShippedProgressionTest, LevelKeyedRulesMeetTheTable)
{
    const unsigned count = unsigned(goals->getLevelCount());
    const std::pair<unsigned, const char16_t*> keyed[] = {
        {9, u"BAG_WATERMELON"}, {9, u"TOOLS"}, {10, u"FACTORY_ICE"}, {11, u"BAG_PINEAPPLE"},
        {12, u"FACTORY_CARAMBOLA_JUICE"}, {13, u"DOG_HOUSE"}, {14, u"COCONUT"}, {16, u"CUT_HOUSE"},
        {16, u"ANIMAL_SHEEP"}, {18, u"SHELL"}, {19, u"ANIMAL_PEACOCK"}, {21, u"BAG_COFFEE"},
        {23, u"FACTORY_FRUIT_ICECREAM"}};
    for (const auto& [level, name] : keyed)
        EXPECT_EQ(goals->getUnlockLevel(name), level) << toUTF8(WString(name));

    unsigned thieves = 0;
    std::vector<unsigned> cutscenes;
    for (unsigned level = 1; level <= count; ++level) {
        thieves = std::max(thieves, goals->getThiefs(level));
        if (goals->getComics(level) != 0)
            cutscenes.push_back(goals->getComics(level));
    }
    EXPECT_GT(thieves, 3u) << "no level brings the monkeys";
    EXPECT_EQ(cutscenes, (std::vector<unsigned>{2, 3, 4}));

    const WString goAway = resources->getUIni(u"Config/Game/helper.ini")->get(u"COMMON", u"goaway_level");
    EXPECT_LT(std::stoul(toUTF8(goAway)), count);
    // The table's last level opens free play: no number in the file says
    // otherwise and goes stale when the table changes length.
    EXPECT_TRUE(resources->getUIni(u"Config/freeplay.ini")->get(u"UNLOCK", u"level").empty());
}

TEST_F(ShippedProgressionTest, EveryTrophyHasAGoalPicturesAndTexts)
{
    cGMTrophyManager trophies(nullptr);
    const cSpreadsheet stringTable(u"config/strings.xml");
    std::set<WString> keys;
    for (const auto& row : stringTable.getSheet(u"strings"))
        if (!row.empty())
            keys.insert(row[0]);
    iUIni* ini = resources->getUIni(cGMTrophyManager::CONFIG_FILE);
    for (int t = 0; t < TROPHY_TYPE_COUNT; ++t) {
        const WString name = cGMTypeNames::ms_trophy_types.getName(eTrophyType(t)).lower();
        SCOPED_TRACE(toUTF8(name));
        const cGMTrophyManager::sTrophy& trophy = trophies.trophies[t];
        EXPECT_TRUE(trophy.present);
        EXPECT_GT(trophy.value, 0);
        int32_t last = 0;
        for (int32_t step : trophy.steps) {
            EXPECT_GT(step, last);
            EXPECT_LT(step, trophy.value);
            last = step;
        }
        for (const char16_t* suffix : {u"_earned", u"_not_earned"}) {
            const WString picture = ini->get(u"PICTURES", name + suffix);
            EXPECT_TRUE(std::filesystem::is_regular_file(Fixtures::SHIPPED_DATA / toUTF8(picture).c_str())) << toUTF8(picture);
        }
        for (const char16_t* suffix : {u"_name", u"_earned", u"_not_earned"})
            EXPECT_EQ(keys.count(name + suffix), 1u) << toUTF8(name + suffix);
    }
}

TEST_F(ShippedProgressionTest, SkillsFitTheBar)
{
    cSkillManager skills;
    EXPECT_GT(skills.maxPoints, 0);
    for (int i = 0; i < cSkillManager::SKILL_COUNT; ++i) {
        EXPECT_GT(skills.need[i], 0);
        EXPECT_LE(skills.need[i], skills.maxPoints);
        EXPECT_GT(skills.delay[i], 0);
    }
    EXPECT_LE(skills.need[0], skills.tutorialMaxPoints) << "the tutorial's levels can pay for the speed skill";
    EXPECT_GT(skills.tutorialMult, 0);
}
} // namespace
