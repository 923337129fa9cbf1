#pragma once

// A headless stage for the level's dialogs and effects on the shipped data
// (the build's Data folder): the shell stage (null renderer, files in
// memory, mouse, a recording UI-sound hook), the shipped string table,
// fonts, pictures, curves and configuration, the player's progress, the goal
// tables, and a level root standing in for the level loop: a component on
// a clock the test drives, whose game time can be paused as the level's
// game timer is. A recording host answers what the dialogs and effects ask
// of the level; the level's panels they reach (the window stack, the shop,
// the status panel, the goal strip) are real ones the test builds under the
// root.

#include "support/TestPaths.h"
#include "core/Convert.h"
#include "core/Timer.h"
#include "frontend/TrophyScreen.h"
#include "hud/LevelEffects.h"
#include "hud/LevelPanels.h"
#include "hud/ShopPanel.h"
#include "hud/StatusPanel.h"
#include "hud/TaskRequestPanel.h"
#include "progression/LevelTaskManager.h"
#include "resources/ResourceManager.h"
#include "resources/StringManager.h"
#include "shell/Prefs.h"
#include "shell/UserData.h"
#include "shell/WindowManager.h"
#include "support/LevelRoot.h"
#include "support/ShellStage.h"
#include "support/ShippedData.h"
#include "support/StrictDialogHost.h"
#include "support/StrictHudHost.h"
#include "ui/Control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Hud
{
// The level's game timer: its game time stands while it is paused; menu
// time always runs.
class LevelTimer : public iTimer
{
public:
    void update() override {}
    float getTickTimeGame() const override { return paused ? 0.0f : tickGame; }
    float getTickTimeMenu() const override { return tickMenu; }
    float getGameSpeed() const override { return 1.0f; }
    void setGameSpeed(float) override {}
    float getMenuSpeed() const override { return 1.0f; }
    void setMenuSpeed(float) override {}
    void setPaused(bool p) override { paused = p; }
    bool isPaused() const override { return paused; }

    float tickGame = 0.0f;
    float tickMenu = 0.0f;
    bool paused = false;
};

using Fixtures::LevelRoot;

// Answers for the level and records every road the dialogs take.
class RecordingHost : public StrictDialogHost
{
public:
    cComponent* getLevelLoop() override { return loop; }
    // The level's own trophy room (its test loads the room's configuration).
    cGamePanel* makeTrophyRoom(cComponent* parent) override { return new cTrophyScreen(parent); }
    bool isLastLevel() const override { return lastLevel; }
    void leaveWithExitCode(int exitCode) override { calls.push_back("leave " + std::to_string(exitCode)); }
    void showEndPanel() override { calls.push_back("end panel"); }
    void leaveLevel() override { calls.push_back("leave level"); }
    void confirm(eQuestion question) override
    {
        static const char* const NAMES[] = {"menu", "map", "restart", "replay"};
        calls.push_back(std::string("confirm ") + NAMES[question]);
    }
    bool getWorkerPoint(bool helper, Vector2& out) override
    {
        if (helper && !hasHelper)
            return false;
        out = helper ? helperPoint : farmerPoint;
        return true;
    }

    cComponent* loop = nullptr;
    bool placing = false;
    bool lastLevel = false;
    bool hasHelper = false;
    Vector2 farmerPoint{300.0f, 400.0f};
    Vector2 helperPoint{700.0f, 420.0f};
    std::vector<std::string> calls;
};

class DialogStage : public Fixtures::ShellStage
{
protected:
    void SetUp() override
    {
        ShellStage::SetUp();
        ASSERT_TRUE(Fixtures::shippedDataBuilt("Game/Effects"));
        for (const char* folder : {"config/Game/Effects", "config/Game/Interface", "config/Game/Tasks",
                                   "config/Curves", "config/Common", "fonts", "Common/Windows", "Common/Buttons",
                                   "config/Game/Shop", "Game/Effects", "Game/Interface/Dialogs", "Game/Interface/Hud",
                                   "Game/Interface/Progress", "Game/Interface/Shop", "Game/Items"})
            loadFolder(folder);
        for (const char* file : {"config/Game/trophies.ini", "config/Game/skills.ini", "config/Game/products.ini",
                                 "config/strings.xml"})
            loadFile(file);
        strings = std::make_unique<cStringManager>();
        strings->load();
        prefs = std::make_unique<cPrefs>(false);
        progress = std::make_unique<cUserData>();
        goals = std::make_unique<cGMLevelTaskManager>();
        root = std::make_unique<LevelRoot>(&timer);
        host.loop = root.get();
        iGMDialogHost::install(&host);
        // The object being placed, which the dialogs ask of the interface's
        // host.
        hud.on.isCarrying = [this] { return host.placing; };
        iGMHudHost::install(&hud);
        sLevelPanels::install(&panels);
    }
    void TearDown() override
    {
        LevelEffects::destroyAll();
        iGMHudHost::install(nullptr);
        iGMDialogHost::install(nullptr);
        // The panels go with the root, out of the record first.
        panels = sLevelPanels();
        sLevelPanels::install(nullptr);
        root.reset();
        goals.reset();
        progress.reset();
        prefs.reset();
        strings.reset();
        ShellStage::TearDown();
    }

    // The level's window manager, running under the root and among the
    // level's panels, as the level loop keeps it.
    cWindowManager* makeWindows()
    {
        auto* windows = new cWindowManager(root.get());
        windows->show();
        windows->enable();
        windows->activate();
        panels.windows = windows;
        return windows;
    }
    // The level's shop, status panel and goal strip on the shipped data,
    // under the root and among the level's panels.
    cSHShopPanel* makeShop() { return panels.shop = new cSHShopPanel(root.get()); }
    cGMStatusPanel* makeStatus() { return panels.status = new cGMStatusPanel(root.get()); }
    cGMTaskRequestPanel* makeGoalStrip() { return panels.goalStrip = new cGMTaskRequestPanel(root.get()); }

    void loadFile(const std::string& rel) { ASSERT_EQ(Fixtures::loadShippedFile(files, *resources, rel), ""); }
    void loadFolder(const std::string& folder)
    {
        ASSERT_EQ(Fixtures::loadShippedFolders(files, *resources, {folder.c_str()}), "");
    }

    // One frame of menuDt seconds of menu time and gameDt of game time
    // (none while the level's timer is paused, also for effects that stand
    // on no terrain and take the program's clock).
    void play(float menuDt, float gameDt)
    {
        timer.tickMenu = menuDt;
        timer.tickGame = gameDt;
        time.tickMenu = menuDt;
        time.tickGame = timer.paused ? 0.0f : gameDt;
        frame();
    }
    // Frames of dt (both clocks) until the condition holds; whether it did.
    template <class Condition>
    bool playUntil(float dt, int frames, Condition condition)
    {
        for (int i = 0; i < frames && !condition(); ++i)
            play(dt, dt);
        return condition();
    }

    // The current goal of the campaign level.
    cGMLevelTask& goalOf(int level)
    {
        progress->setLevel(level);
        return *goals->getCurrentTask();
    }

    LevelTimer timer;
    RecordingHost host;
    StrictHudHost hud;
    sLevelPanels panels;
    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<cPrefs> prefs;
    std::unique_ptr<cUserData> progress;
    std::unique_ptr<cGMLevelTaskManager> goals;
    std::unique_ptr<LevelRoot> root;
};
} // namespace Hud
