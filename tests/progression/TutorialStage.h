#pragma once

// A headless level for the tutorial: the world stage's objects and terrain
// on the null renderer, a profile store that never touches the disk, the
// player's progress record, a tutorial.ini written by the test, the level's
// game timer, and the level's answers (objects by type and order, beds with
// plants, the shop, windows) kept by a host that records what the tutorial
// did to them.

#include "core/Timer.h"
#include "progression/TutorialManager.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "shell/GamePanel.h"
#include "shell/WindowManager.h"
#include "support/StrictShop.h"
#include "support/StrictTutorialHost.h"
#include "world/ObjectFixtures.h"
#include "shell/ObjectTypes.h"
#include "world/ItemSource.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tutorial
{
// A plant: an item source growing one fruit, ripe or not.
class TestPlant : public iGMItemSource
{
public:
    explicit TestPlant(int32_t item) : iGMItemSource(nullptr) { m_item_type = item; }
    int32_t getKind() const override { return OBJECT_KIND_PLANT; }
    bool hasItem() override { return ripe; }
    void takeItem() override { ripe = false; }

    bool ripe = false;
};

// The level and the field's lists as the tutorial asks them.
class TestTutorialHost : public StrictTutorialHost, public StrictFieldHost
{
public:
    iGMTerrainObject* getObject(int32_t type, int32_t n) const override
    {
        const auto it = objects.find(type);
        if (it == objects.end() || n < 1 || n > int32_t(it->second.size()))
            return nullptr;
        return it->second[n - 1];
    }
    iGMTerrainObject* getSoilWithPlant(int32_t item, int32_t n) const override
    {
        for (iGMTerrainObject* bed : beds)
            if (TutorialObjects::getPlantItem(bed) == item && --n == 0)
                return bed;
        return nullptr;
    }
    uint32_t countObjects(int32_t type) const override
    {
        const auto it = counts.find(type);
        return it != counts.end() ? it->second : 0;
    }
    void clearWaypoints() override { ++waypointClears; }
    void clearHands() override { ++handClears; }
    bool farmerHolds(int32_t item) override { return held.count(item) > 0; }
    void resetNightClock() override { ++nightResets; }
    bool isCarryingOrMoving() override { return carrying; }
    void confirmSkipTutorial(iDelegate0<void>* onYes) override { skipQuestion.reset(onYes); }
    void consumeClick() override { ++consumedClicks; }
    bool isShopShown() override { return shopShown; }
    void showShop() override { shopShown = true; }
    // Pointers placed on the screen are roots, as in a level without a layer.
    cComponent* getScreenLayer() override { return nullptr; }

    std::map<int32_t, std::vector<iGMTerrainObject*>> objects;
    std::map<int32_t, uint32_t> counts;
    // The items in the farmer's hands.
    std::set<int32_t> held;
    // Soil beds in field order; a bed's plant is its linked TestPlant.
    std::vector<iGMTerrainObject*> beds;
    int waypointClears = 0, handClears = 0, nightResets = 0, consumedClicks = 0;
    bool carrying = false, shopShown = false;
    std::unique_ptr<iDelegate0<void>> skipQuestion;
};

// Step sections: the timed steps run 2 s, the hint rules wait 1 s; the
// place highlights on the cells 4,4 (bag) and 6,6 (bowl).
inline std::string tutorialIni(const std::string& extra = "")
{
    std::string text = "[COMMON]\nno_tutorial=\"0\"\ncow_pos=\"300,400\"\ncow_wait_pos=\"320,420\"\n"
                       "[BAG_STRAWBERRY_HL]\nobject_index=\"4,4\"\n"
                       "[DRINKING_BOWL_HL]\nobject_index=\"6,6\"\n"
                       "[SOIL_PIC_HL]\nsoil_index1=\"1,1\"\nsoil_index_green6=\"9,9\"\n";
    for (const char* step : {"L1_WELCOME", "L2_WELCOME", "L2_COW_WISH_EAT", "L2_HARVEST_ALL", "L3_WELCOME", "L3_COW_WISH_DRINK", "L3_HARVEST_ALL",
                             "L4_WELCOME", "L4_COMPLETE_ORDER", "L4_TIMER", "C_PLANT_WATER", "C_NIGHT"})
        text += std::string("[") + step + "]\ntime=\"2\"\n";
    for (const char* rule : {"C_NEED_MORE_COWS", "C_NEED_CARAMBOLA", "C_NEED_FRUIT_MIXER", "C_NEED_NIGHT_STALL",
                             "C_ZOOM", "C_NEED_HEN_HOUSE_AND_HEN", "C_NEED_HEN", "C_NEED_WATERMELON_SEEDS",
                             "C_NEED_ICE_MAKER", "C_NEED_PINEAPPLE_SEEDS", "C_NEED_CARAMBOLA_JUICE_STATION",
                             "C_FILL_DONKEY", "C_NEED_DOG", "C_COCONUT", "C_SHELLS", "C_NEED_CUT_HOUSE", "L2_HARVEST_CORN", "L2_HARVEST_STRAWBERRY"})
        text += std::string("[") + rule + "]\ntime=\"3\"\nappear_delay=\"1\"\n";
    return text + extra;
}

class TutorialStage : public World::ObjectStage
{
protected:
    void SetUp() override
    {
        World::ObjectStage::SetUp();
        iGMFieldHost::install(&field);
        prefs = std::make_unique<cPrefs>(false);
        progress = std::make_unique<cUserData>();
        host.mode = iGMObjectHost::MODE_NORMAL;
        time->timers[u"game_timer"] = &gameTimer;
        shop.on.switchShopTab = [this](const WString& tab) { shopTabs.push_back(toUTF8(tab)); };
        iGMShop::install(&shop);
    }
    void TearDown() override
    {
        manager.reset();
        owned.clear();
        progress.reset();
        prefs.reset();
        iGMShop::install(nullptr);
        World::ObjectStage::TearDown();
    }

    // The tutorial on the campaign level with tutorial.ini of that text.
    cGMTutorialManager& start(int level, const std::string& ini = tutorialIni())
    {
        progress->setMode(0);
        progress->setLevel(level);
        addIniText(cGMTutorialManager::CONFIG_FILE, ini);
        manager = std::make_unique<cGMTutorialManager>(nullptr);
        manager->setHost(&field);
        manager->setWindows(&windows);
        return *manager;
    }

    // An object of the kind, standing on the field as the n-th of its type.
    World::TestObject* place(int32_t type, int32_t kind)
    {
        auto object = std::make_unique<World::TestObject>(kind);
        World::TestObject* raw = object.get();
        owned.push_back(std::move(object));
        field.objects[type].push_back(raw);
        return raw;
    }
    // A soil bed, with a plant of the item unless it is ITEM_NONE.
    iGMTerrainObject* bed(int32_t item = ITEM_NONE, bool ripe = false)
    {
        auto soil = std::make_unique<World::TestObject>(OBJECT_KIND_SOIL);
        iGMTerrainObject* raw = soil.get();
        owned.push_back(std::move(soil));
        field.beds.push_back(raw);
        if (item != ITEM_NONE)
            plant(raw, item, ripe);
        return raw;
    }
    TestPlant* plant(iGMTerrainObject* soil, int32_t item, bool ripe = false)
    {
        auto grown = std::make_unique<TestPlant>(item);
        grown->ripe = ripe;
        TestPlant* raw = grown.get();
        owned.push_back(std::move(grown));
        soil->addLinked(raw);
        return raw;
    }
    // One frame of the tutorial with these ticks.
    void frame(float game, float menu = 0.0f)
    {
        time->tickGame = game;
        time->tickMenu = menu;
        manager->process();
    }

    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
    // The level's game timer, as the clock hands it out ("game_timer").
    cTimer gameTimer{nullptr};
    TestTutorialHost field;
    // The level's window stack, and a window to open on it.
    cWindowManager windows{nullptr};
    cGamePanel window{nullptr};
    // The shop the tutorial turns, and the tabs it turned to.
    StrictShop shop;
    std::vector<std::string> shopTabs;
    std::unique_ptr<cGMTutorialManager> manager;
    std::vector<std::unique_ptr<iGMTerrainObject>> owned;
};
} // namespace Tutorial
