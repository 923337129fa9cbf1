#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "progression/LevelTask.h"

#include <vector>

// The level goals of both game modes and the goal of the level being played.
//
// Stand-in until the level goal tables are built: it reads the "Tasks" sheet
// of both level tables (the levels, their money, time and demanded
// products); the "Unlock" sheet's columns (night, thieves, cutscenes,
// helpers, unlocks) all read as 0.
class cGMLevelTaskManager : public cSingleton<cGMLevelTaskManager>
{
public:
    static constexpr const char16_t* TASKS_FILE = u"Config/Game/Tasks/tasks.xml";
    static constexpr const char16_t* FREEPLAY_TASKS_FILE = u"Config/Game/Tasks/tasks_freeplay.xml";

    // Reads both level tables, which must be loaded as XML resources.
    cGMLevelTaskManager();
    ~cGMLevelTaskManager() override;

    // Copies the goal of the current mode's level (from cUserData, clamped
    // to the last level) into the current goal, with a full day; returns it.
    cGMLevelTask* getCurrentTask();
    // The goal of a level (from 1) of the current mode; a level past the
    // end gives the last goal; null when the mode has no levels.
    cGMLevelTask* getTask(int level);
    // Number of levels of the current mode.
    int getLevelCount() const;
    // Thieves allowed at once on the level (none yet).
    unsigned getThiefLimit(int level) const;
    // The level from which the named thing is available (everything is).
    unsigned getUnlockLevel(const WString& name) const;

    // The goal of the level being played.
    cGMLevelTask currentTask;

private:
    int modeIndex() const;

    std::vector<cGMLevelTask> m_tasks[2];
};
