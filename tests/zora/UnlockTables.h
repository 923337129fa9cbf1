#pragma once

// The goal tables of a two-level campaign whose Unlock sheet offers one thing
// (a column of that name) from level 2, and the player's progress record,
// for objects that react only from their unlock level.

#include "progression/LevelTaskManager.h"
#include "progression/ProgressionStage.h"
#include "shell/UserData.h"
#include "support/MemoryFiles.h"

#include <memory>
#include <string>

namespace Farm
{
struct UnlockTables
{
    UnlockTables(MemoryFileManager& files, iResourceManager& resources, const std::string& column)
    {
        const std::string book = Progression::workbook(
            {{"Tasks", {Progression::tasksHeader({}), {"1", "5", "5", "60", "30"}, {"2", "5", "5", "60", "30"}}},
             {"Unlock", {{"Task", "Night", "Thiefs", "Comics", "Helpers", column},
                         {"1", "0", "0", "0", "0", ""},
                         {"2", "0", "0", "0", "0", "x"}}}});
        for (const char16_t* path : {cGMLevelTaskManager::TASKS_FILE, cGMLevelTaskManager::FREEPLAY_TASKS_FILE}) {
            files.put(path, book);
            resources.load(path, 0);
        }
        progress = std::make_unique<cUserData>();
        goals = std::make_unique<cGMLevelTaskManager>();
        iGMProgressGoal::install(goals.get());
        progress->setLevel(1);
    }
    ~UnlockTables()
    {
        iGMProgressGoal::install(nullptr);
        goals.reset();
        progress.reset();
    }
    void setLevel(int level) { progress->setLevel(level); }

    std::unique_ptr<cUserData> progress;
    std::unique_ptr<cGMLevelTaskManager> goals;
};
} // namespace Farm
