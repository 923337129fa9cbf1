#include "zora/FarmLevel.h"

#include "progression/LevelTaskManager.h"
#include "shell/UserData.h"

#include <algorithm>

namespace FarmLevel
{
int32_t currentLevel()
{
    const cUserData* progress = cUserData::getInstance();
    if (progress == nullptr || progress->mode < 0 || progress->mode > 1)
        return 0;
    return progress->level[progress->mode];
}

bool isUnlocked(const WString& name)
{
    const cGMLevelTaskManager* tables = cGMLevelTaskManager::getInstance();
    if (tables == nullptr)
        return true;
    // The tables name their columns in capitals ("SHELL"); the objects ask
    // by the item's name ("shell").
    const unsigned unlock = std::max(tables->getUnlockLevel(name), tables->getUnlockLevel(name.upper()));
    return int64_t(currentLevel()) >= int64_t(unlock);
}
} // namespace FarmLevel
