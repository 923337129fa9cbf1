#include "progression/LevelTaskManager.h"

#include "core/Convert.h"
#include "shell/Spreadsheet.h"
#include "shell/UserData.h"

#include <algorithm>

namespace
{
// The goals of one table: one per data row of the "Tasks" sheet; goal i
// takes the values of every row whose "Task" cell is i.
std::vector<cGMLevelTask> readGoals(const WString& file)
{
    const cSpreadsheet workbook(file);
    const cSpreadsheet::Table& rows = workbook.getSheet(u"Tasks");
    std::vector<cGMLevelTask> goals;
    if (rows.empty())
        return goals;
    std::map<WString, size_t> header;
    for (size_t c = 0; c < rows[0].size(); ++c)
        header.emplace(rows[0][c], c);
    auto cell = [&](const cSpreadsheet::Row& row, const WString& column) {
        const auto it = header.find(column);
        return it != header.end() && it->second < row.size() ? row[it->second] : WString();
    };

    for (size_t i = 1; i < rows.size(); ++i) {
        cGMLevelTask goal;
        goal.level = int32_t(i);
        for (size_t r = 1; r < rows.size(); ++r) {
            int task = 0;
            if (Utils::fromWString(task, cell(rows[r], u"Task")) != int(i))
                continue;
            Utils::fromWString(goal.reward, cell(rows[r], u"reward"));
            Utils::fromWString(goal.rewardExpert, cell(rows[r], u"reward_expert"));
            Utils::fromWString(goal.time, cell(rows[r], u"time"));
            Utils::fromWString(goal.timeExpert, cell(rows[r], u"time_expert"));
            for (const auto& [item, name] : cGMTypeNames::ms_item_types.getNames()) {
                int32_t count = 0;
                Utils::fromWString(count, cell(rows[r], name));
                if (count != 0 && goal.demandedItems.emplace(item, count).second) {
                    goal.neededItems.emplace(item, count);
                    goal.total += count;
                }
            }
        }
        goal.timeLeft = goal.time;
        goals.push_back(goal);
    }
    return goals;
}
} // namespace

cGMLevelTaskManager::cGMLevelTaskManager()
{
    m_tasks[0] = readGoals(TASKS_FILE);
    m_tasks[1] = readGoals(FREEPLAY_TASKS_FILE);
}

cGMLevelTaskManager::~cGMLevelTaskManager() = default;

int cGMLevelTaskManager::modeIndex() const
{
    const cUserData* progress = cUserData::getInstance();
    return progress != nullptr && progress->mode == 1 ? 1 : 0;
}

cGMLevelTask* cGMLevelTaskManager::getTask(int level)
{
    std::vector<cGMLevelTask>& goals = m_tasks[modeIndex()];
    if (goals.empty())
        return nullptr;
    return &goals[size_t(std::clamp(level, 1, int(goals.size())) - 1)];
}

cGMLevelTask* cGMLevelTaskManager::getCurrentTask()
{
    const cUserData* progress = cUserData::getInstance();
    const int level = progress != nullptr ? progress->level[modeIndex()] : 1;
    if (const cGMLevelTask* goal = getTask(level))
        currentTask = *goal;
    else
        currentTask = cGMLevelTask();
    return &currentTask;
}

int cGMLevelTaskManager::getLevelCount() const
{
    return int(m_tasks[modeIndex()].size());
}

unsigned cGMLevelTaskManager::getThiefLimit(int) const
{
    return 0;
}

unsigned cGMLevelTaskManager::getUnlockLevel(const WString&) const
{
    return 0;
}
