/*
 * Turns two workbooks of level tables into goals and per-level feature columns, one set of tables
 * per game mode, and answers lookups from the set of the mode being played. Both sets are filled
 * once, at construction, and the level counts then go to the player's progress record if there is
 * one. After that only the completed and expert marks in the tables are read again from the
 * profile. Play runs on a separate copy of one table goal, so counting down its needs and its
 * clock leaves the table as loaded.
 */
#include "progression/LevelTaskManager.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "shell/GameLog.h"
#include "shell/Spreadsheet.h"
#include "shell/UserData.h"

#include <algorithm>
#include <climits>

namespace
{
// A sheet's columns by the names in its first row; the first column of a
// name wins. The required columns must be there.
class cHeader
{
public:
    // An empty sheet yields no columns, so it fails on its first required name just like a sheet
    // that lacks that column.
    cHeader(const cSpreadsheet::Table& rows, const WString& file, const WString& sheet,
            std::initializer_list<const char16_t*> required)
    {
        if (!rows.empty())
            for (size_t c = 0; c < rows[0].size(); ++c)
                if (!rows[0][c].empty())
                    m_columns.emplace(rows[0][c], c);
        for (const char16_t* name : required)
            if (m_columns.count(name) == 0)
                Debug::raiseText(u"Level table " + file + u": the sheet \"" + sheet + u"\" has no column \"" + name +
                                 u"\"");
    }

    const std::map<WString, size_t>& columns() const { return m_columns; }
    bool has(const WString& name) const { return m_columns.count(name) != 0; }

    // The row's cell of the column; empty when the row or the sheet lacks it.
    WString cell(const cSpreadsheet::Row& row, const WString& name) const
    {
        const auto it = m_columns.find(name);
        // A row can hold fewer cells than the first row; the size test keeps such a row from being
        // read past its end.
        return it != m_columns.end() && it->second < row.size() ? row[it->second] : WString();
    }

private:
    std::map<WString, size_t> m_columns;
};

// Numbers of cells: a cell that is no number reads as 0.
template <class T>
T number(const WString& text)
{
    T value{};
    return Utils::fromWString(value, text);
}
} // namespace

cGMLevelTaskManager::cGMLevelTaskManager()
{
    loadTasks();
}

cGMLevelTaskManager::~cGMLevelTaskManager() = default;

void cGMLevelTaskManager::loadTasks()
{
    // The array index is the mode number: tables() indexes with cUserData::currentMode(), so this
    // order must match its values.
    loadMode(m_modes[0], 0, TASKS_FILE);
    loadMode(m_modes[1], 1, FREEPLAY_TASKS_FILE);
    if (cUserData* progress = cUserData::getInstance())
        progress->setLevelCounts(int(m_modes[0].goals.size()), int(m_modes[1].goals.size()));
}

void cGMLevelTaskManager::loadMode(sModeTables& mode, int modeIndex, const WString& file)
{
    const cSpreadsheet workbook(file);
    const cSpreadsheet::Table& tasks = workbook.getSheet(u"Tasks");
    const cSpreadsheet::Table& unlocks = workbook.getSheet(u"Unlock");
    const cHeader header(tasks, file, u"Tasks", {u"Task", u"reward", u"reward_expert", u"time", u"time_expert"});

    // The rows of each "Task" number, in row order, so that each level finds
    // its rows without a walk over the whole sheet.
    std::map<int, std::vector<size_t>> rowsOfTask;
    // Row 0 holds the names. A row whose "Task" is no number lands under key 0, which the loop
    // below never looks up because levels start at 1.
    for (size_t r = 1; r < tasks.size(); ++r)
        rowsOfTask[number<int>(header.cell(tasks[r], u"Task"))].push_back(r);

    // Rows are counted, not distinct "Task" numbers: three data rows numbered 1, 2, 2 make three
    // levels, where level 2 reads two rows and level 3 keeps zero values.
    const int levelCount = int(std::min<size_t>(tasks.empty() ? 0 : tasks.size() - 1, INT_MAX));
    mode.goals.assign(size_t(levelCount), cGMLevelTask());
    for (int i = 1; i <= levelCount; ++i) {
        cGMLevelTask& goal = mode.goals[size_t(i - 1)];
        goal.level = i;
        // Needs the level set first, since loadResult does nothing for level 0. The mode is passed
        // because both modes are loaded here, whichever one is current.
        goal.loadResult(modeIndex);
        const auto rows = rowsOfTask.find(i);
        if (rows == rowsOfTask.end())
            continue;
        // Summed in 64 bits so that large demands cannot overflow before the total is capped
        // below.
        int64_t total = 0;
        for (size_t r : rows->second) {
            const cSpreadsheet::Row& row = tasks[r];
            // When several rows share a level, the last one decides the rewards and times, even
            // with a blank cell that reads as 0.
            goal.reward = number<int32_t>(header.cell(row, u"reward"));
            goal.rewardExpert = number<int32_t>(header.cell(row, u"reward_expert"));
            goal.time = number<float>(header.cell(row, u"time"));
            goal.timeExpert = number<float>(header.cell(row, u"time_expert"));
            for (const auto& [item, name] : cGMTypeNames::ms_item_types.getNames()) {
                if (!header.has(name))
                    continue;
                const int32_t count = number<int32_t>(header.cell(row, name));
                if (count == 0)
                    continue;
                // A negative demand could never be delivered and would keep
                // the level from ending.
                if (count < 0) {
                    GameLog::write(LOG_WARNING, u"cGMLevelTaskManager - " + file + u": level " +
                                                    Utils::toWString(i) + u" demands " + Utils::toWString(count) +
                                                    u" " + name + u"; the column is ignored");
                    continue;
                }
                // For demands the first row wins: 3 and then 5 of the same item keeps 3, and the
                // total grows by 3 only, so it stays the sum of the stored counts.
                if (goal.demandedItems.emplace(item, count).second) {
                    goal.neededItems.emplace(item, count);
                    total += count;
                }
            }
        }
        goal.total = int32_t(std::min<int64_t>(total, INT32_MAX));
        goal.timeLeft = goal.time;
    }

    // One extra entry lets the level number be the index: 5 levels give entries 0 to 5.
    const size_t columnSize = size_t(levelCount) + 1;
    for (std::vector<unsigned>* values : {&mode.night, &mode.thiefs, &mode.comics, &mode.helpers})
        values->assign(columnSize, 0);
    mode.unlock.clear();
    // Must come before the header is built, which would raise on an empty sheet. The columns then
    // stay 0 and no name has an unlock level.
    if (unlocks.empty())
        return;
    const cHeader unlockHeader(unlocks, file, u"Unlock", {u"Task", u"Night", u"Thiefs", u"Comics", u"Helpers"});
    for (size_t r = 1; r < unlocks.size(); ++r) {
        const cSpreadsheet::Row& row = unlocks[r];
        const unsigned level = number<unsigned>(unlockHeader.cell(row, u"Task"));
        // Keeps the writes below inside the columns; a skipped row unlocks nothing either.
        if (level == 0 || level > unsigned(levelCount))
            continue;
        mode.night[level] = number<unsigned>(unlockHeader.cell(row, u"Night"));
        mode.thiefs[level] = number<unsigned>(unlockHeader.cell(row, u"Thiefs"));
        mode.comics[level] = number<unsigned>(unlockHeader.cell(row, u"Comics"));
        mode.helpers[level] = number<unsigned>(unlockHeader.cell(row, u"Helpers"));
        for (const auto& entry : unlockHeader.columns()) {
            const WString& name = entry.first;
            // Only blankness counts, so a cell containing 0 still makes the thing available.
            if (unlockHeader.cell(row, name).trimSpaces().empty())
                continue;
            const auto known = mode.unlock.find(name);
            if (known == mode.unlock.end())
                mode.unlock.emplace(name, level);
            else
                known->second = std::min(known->second, level);
        }
    }
}

const cGMLevelTaskManager::sModeTables& cGMLevelTaskManager::tables() const
{
    return m_modes[cUserData::currentMode()];
}

cGMLevelTaskManager::sModeTables& cGMLevelTaskManager::tables()
{
    return m_modes[cUserData::currentMode()];
}

cGMLevelTask* cGMLevelTaskManager::getTask(int level)
{
    std::vector<cGMLevelTask>& goals = tables().goals;
    if (goals.empty())
        return nullptr;
    // With 10 levels, level 0 gives entry 0 and level 12 gives entry 9. The clamp needs the empty
    // check above, as its upper bound would otherwise be below 1. The pointer leads into the table
    // itself, not to the running copy.
    return &goals[size_t(std::clamp(level, 1, int(goals.size())) - 1)];
}

int cGMLevelTaskManager::getLevelCount() const
{
    return int(tables().goals.size());
}

void cGMLevelTaskManager::loadResults()
{
    for (cGMLevelTask& goal : tables().goals)
        goal.loadResult();
}

cGMLevelTask* cGMLevelTaskManager::getCurrentTask()
{
    const int level = cUserData::currentLevel();
    // Comes before the copy so that the goal starts with the stored completed and expert marks.
    loadResults();
    if (const cGMLevelTask* goal = getTask(level))
        m_goal = *goal;
    else
        m_goal = cGMLevelTask();
    return &m_goal;
}

unsigned cGMLevelTaskManager::column(const std::vector<unsigned>& values, int level, const char16_t* name) const
{
    // Level 0 is refused although the column has an entry for it.
    if (level < 1 || size_t(level) >= values.size()) {
        // The insertion succeeds only for a new pair of name and level, which limits the log to
        // one line for each.
        if (m_warned.emplace(name, level).second)
            GameLog::write(LOG_WARNING, u"cGMLevelTaskManager::" + WString(name) + u" - level " +
                                        Utils::toWString(level) + u" is not in the level table of " +
                                        Utils::toWString(values.empty() ? 0 : int(values.size()) - 1) +
                                        u" levels; it reads 0");
        return 0;
    }
    return values[size_t(level)];
}

unsigned cGMLevelTaskManager::getNight(int level) const
{
    return column(tables().night, level, u"getNight");
}

unsigned cGMLevelTaskManager::getThiefs(int level) const
{
    return column(tables().thiefs, level, u"getThiefs");
}

unsigned cGMLevelTaskManager::getComics(int level) const
{
    return column(tables().comics, level, u"getComics");
}

unsigned cGMLevelTaskManager::getHelpers(int level) const
{
    return column(tables().helpers, level, u"getHelpers");
}

unsigned cGMLevelTaskManager::getUnlockLevel(const WString& name) const
{
    const auto it = tables().unlock.find(name);
    // 0 cannot be mistaken for a real unlock level, because loading stores levels from 1 on.
    return it != tables().unlock.end() ? it->second : 0;
}
