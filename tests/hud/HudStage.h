#pragma once

// A headless stage for the in-level interface on the data the game ships
// (the build's Data folder): the shell stage (null renderer, mouse, a clock
// the test steps), the shipped configuration, pictures, fonts and string
// table, the player's progress and profile store, the goal tables and the
// upgrade manager, a root component with the level's game timer, a level
// host that records what the interface asks of the level, and the record of
// the level's panels, where a test puts the real panels it builds.

#include "support/TestPaths.h"
#include "core/Convert.h"
#include "core/Timer.h"
#include "hud/LevelPanels.h"
#include "shell/WindowManager.h"
#include "progression/LevelTaskManager.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "support/LevelRoot.h"
#include "support/ShellStage.h"
#include "support/ShippedData.h"
#include "support/StrictEffects.h"
#include "support/StrictFieldHost.h"
#include "support/StrictHudHost.h"
#include "support/StrictLessonHost.h"
#include "support/StrictObjectHost.h"
#include "ui/Component.h"
#include "ui/Control.h"
#include "world/TerrainObject.h"
#include "world/UpgradeManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace Hud
{
const std::filesystem::path DATA = std::filesystem::path(Fixtures::buildDir()) / "Data";

// A hen house as the field names it when it has room.
class HenHouse : public iGMTerrainObject
{
public:
    HenHouse() : iGMTerrainObject(nullptr) {}
    int32_t getKind() const override { return OBJECT_KIND_HEN_HOUSE; }
};

// The level, its tutorial, its field and its effects as the interface sees
// them; every answer is a field the test sets.
class TestHost : public StrictHudHost,
                 public StrictObjectHost,
                 public StrictLessonHost,
                 public StrictFieldHost,
                 public StrictEffects
{
public:
    int32_t getInteractionMode() const override { return mode; }
    void setInteractionMode(int32_t asked) override
    {
        modesAsked.push_back(asked);
        mode = asked == mode ? iGMObjectHost::MODE_NORMAL : asked;
    }
    bool isPlaying() const override { return playing; }
    void toggleEscPanel() override { ++escToggles; }
    uint32_t countObjects(int32_t type) const override
    {
        const auto it = objects.find(type);
        return it != objects.end() ? it->second : 0;
    }
    bool isCarrying() const override { return carrying; }
    void cancelPlacing() override
    {
        ++cancels;
        carrying = false;
    }
    bool beginPlacing(int32_t type) override
    {
        placed.push_back(type);
        carrying = true;
        return true;
    }
    iGMTerrainObject* findHenHouseWithPlace() const override { return henHouseRoom ? henHouse.get() : nullptr; }
    bool isProductEffectAlive() const override { return effectAlive; }
    void startTaskPartEffect(eItemType item, const Vector2&) override { taskParts.push_back(item); }
    // No lesson runs, nothing in the shop is locked; or a lesson asks for
    // lessonProduct alone and holds the pages.
    bool isShopItemEnabled(const WString& product) const override
    {
        return lessonProduct.empty() || product == lessonProduct;
    }
    sShopLocks getShopLocks() const override
    {
        sShopLocks locks;
        locks.paging = !lessonProduct.empty();
        return locks;
    }

    int32_t mode = iGMObjectHost::MODE_NORMAL;
    std::vector<int32_t> modesAsked;
    bool playing = true;
    int escToggles = 0;
    std::map<int32_t, uint32_t> objects;
    bool carrying = false;
    int cancels = 0;
    std::vector<int32_t> placed;
    bool henHouseRoom = true;
    std::unique_ptr<HenHouse> henHouse;
    bool effectAlive = false;
    std::vector<eItemType> taskParts;
    WString lessonProduct;
};

using Fixtures::LevelRoot;

class HudStage : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        ASSERT_TRUE(Fixtures::shippedDataBuilt("config/Game/Shop"));
        ASSERT_EQ(Fixtures::loadShippedFolders(
                      files, *resources, {"config/Game", "config/Curves", "Game/Interface", "Game/Items", "Common", "fonts"}),
                  "");
        files.putReal(u"config/strings.xml", (Fixtures::SHIPPED_DATA / "config" / "strings.xml").string());
        strings = std::make_unique<cStringManager>();
        prefs = std::make_unique<cPrefs>(false);
        progress = std::make_unique<cUserData>();
        tasks = std::make_unique<cGMLevelTaskManager>();
        upgrades = std::make_unique<cGMUpgradeManager>();
        iGMHudHost::install(&host);
        iGMObjectHost::install(&host);
        iGMLessonHost::install(&host);
        iGMFieldHost::install(&host);
        iGMEffects::install(&host);
        host.henHouse = std::make_unique<HenHouse>();
        sLevelPanels::install(&panels);
        timer = std::make_unique<cTimer>(&time);
        root = std::make_unique<LevelRoot>(timer.get());
        mouse->moveFrame(0, 0);
    }
    void TearDown() override
    {
        root.reset();
        timer.reset();
        sLevelPanels::install(nullptr);
        host.henHouse.reset();
        iGMEffects::install(nullptr);
        iGMFieldHost::install(nullptr);
        iGMLessonHost::install(nullptr);
        iGMObjectHost::install(nullptr);
        iGMHudHost::install(nullptr);
        upgrades.reset();
        tasks.reset();
        progress.reset();
        prefs.reset();
        strings.reset();
        ShellStage::TearDown();
    }

    // One frame of dt seconds on both clocks, the level's timer following.
    void play(float dt)
    {
        time.tickGame = dt;
        time.tickMenu = dt;
        timer->update();
        frame();
    }
    template <class Condition>
    bool playUntil(float dt, int frames, Condition condition)
    {
        for (int i = 0; i < frames; ++i) {
            if (condition())
                return true;
            play(dt);
        }
        return condition();
    }
    // A left click on the control's centre, pressed and released in two
    // frames.
    void click(UI::cControl* control)
    {
        const Vector2 at = control->getAbsolutePosition();
        pressFrame(int(at.x), int(at.y));
        releaseFrame(int(at.x), int(at.y));
    }
    int money() const { return progress->getBalance(); }
    void setMoney(int value) { progress->restoreBalance(value); }
    cGMLevelTask& goal() { return tasks->runningGoal(); }
    // Lines of the log at the level, joined.
    std::string logged(int level) const
    {
        std::string out;
        for (const auto& [at, line] : logs.log.lines)
            if (at == level)
                out += line + "\n";
        return out;
    }

    TestHost host;
    sLevelPanels panels;
    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
    std::unique_ptr<cGMLevelTaskManager> tasks;
    std::unique_ptr<cGMUpgradeManager> upgrades;
    std::unique_ptr<cTimer> timer;
    std::unique_ptr<LevelRoot> root;
};
} // namespace Hud
