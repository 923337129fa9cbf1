#pragma once

#include "core/Singleton.h"
#include "core/WString.h"
#include "progression/LevelTask.h"
#include "world/ProgressHost.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

// The level goals of both game modes, the per-level features and the level
// from which each purchasable thing is available, read from two workbooks
// (XML Spreadsheet 2003) that must be loaded as XML resources:
//
// Sheet "Tasks": the first row names the columns, found by name: "Task"
// (level of the row), "reward", "reward_expert", "time", "time_expert" and
// one column per item kind named as in cGMTypeNames::ms_item_types (the
// count demanded). Each further row makes one level, whatever its "Task"
// says: level i takes the values of every row whose "Task" is i.
//
// Sheet "Unlock": "Task", "Night" (the night runs), "Thiefs" (thieves at
// once), "Comics" (the cutscene that comes before the level), "Helpers"
// (skills usable), and any other column names a thing (a shop product, or
// "TOOLS", "SHELL", "COCONUT") that a non-blank cell makes available from
// that row's level on.
//
// A missing sheet or required column raises. Cells that are no numbers read
// as 0. The mode is the player's progress record's (cUserData; campaign
// without one). The level loop and the menu loop each create the manager
// for their lifetime; each construction rereads both files and every result
// kept in the profile.
class cGMLevelTaskManager : public cSingleton<cGMLevelTaskManager>, public iGMProgressGoal
{
public:
    static constexpr const char16_t* TASKS_FILE = u"Config/Game/Tasks/tasks.xml";
    static constexpr const char16_t* FREEPLAY_TASKS_FILE = u"Config/Game/Tasks/tasks_freeplay.xml";

    // Reads both level tables (loadTasks).
    cGMLevelTaskManager();
    ~cGMLevelTaskManager() override;

    // Copies the goal of the current mode's level (from cUserData, clamped
    // to 1..the last level) into the current goal, with a full day, after
    // reloading every result of the mode; returns the current goal.
    cGMLevelTask* getCurrentTask();
    // The goal of a level (from 1) of the current mode, with its completed
    // and expert marks; a level past the end gives the last goal, one below
    // 1 the first; null when the mode has no levels.
    cGMLevelTask* getTask(int level);
    // Number of levels of the current mode.
    int getLevelCount() const;
    // Number of levels of the campaign, whatever the mode: its last level
    // ends the campaign and opens free play.
    int getCampaignLevelCount() const { return int(m_modes[0].goals.size()); }
    // Reloads completed and expert of every goal of the current mode.
    void loadResults();

    // The level's columns of the "Unlock" sheet in the current mode; a level
    // outside 1..getLevelCount() gives 0 and a WARNING (once per column and
    // level: the skill bar asks every frame).
    unsigned getNight(int level) const;
    unsigned getThiefs(int level) const;
    unsigned getComics(int level) const;
    unsigned getHelpers(int level) const;
    // The same as getThiefs.
    unsigned getThiefLimit(int level) const { return getThiefs(level); }
    // The level from which the named thing is available in the current
    // mode; 0 when the unlock table does not name it (available everywhere).
    unsigned getUnlockLevel(const WString& name) const;

    // The field's side of the current goal: how many more of the item it
    // demands, one more delivered, and the unlock level of
    // a named thing (always found: the tables are read).
    int32_t getGoalNeeded(eItemType item) const override { return m_goal.getNeeded(item); }
    void deliverToGoal(eItemType item) override { m_goal.deliver(item); }
    bool findUnlockLevel(const WString& name, uint32_t& level) const override
    {
        level = getUnlockLevel(name);
        return true;
    }

    // The goal of the level being played, as the interface, the trophies
    // and the statistics read it.
    const cGMLevelTask& getCurrentGoal() const { return m_goal; }
    // The same goal for the level loop that runs it: its clock, its end,
    // its snapshot and the cheats.
    cGMLevelTask& runningGoal() { return m_goal; }

private:
    struct sModeTables
    {
        // Entry i is level i + 1.
        std::vector<cGMLevelTask> goals;
        // Indexed by level; entry 0 is never set.
        std::vector<unsigned> night, thiefs, comics, helpers;
        std::map<WString, unsigned> unlock;
    };

    void loadTasks();
    static void loadMode(sModeTables& mode, int modeIndex, const WString& file);
    unsigned column(const std::vector<unsigned>& values, int level, const char16_t* name) const;
    const sModeTables& tables() const;
    sModeTables& tables();

    sModeTables m_modes[2];
    cGMLevelTask m_goal;
    // The column lookups outside the table already warned about.
    mutable std::set<std::pair<WString, int>> m_warned;
};
