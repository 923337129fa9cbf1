#include "zora/FarmLevel.h"

#include "world/ProgressHost.h"
#include "shell/UserData.h"

#include <algorithm>

namespace FarmLevel
{
int32_t currentLevel()
{
    const cUserData* progress = cUserData::getInstance();
    if (progress == nullptr || progress->mode < cUserData::MODE_CAMPAIGN || progress->mode > cUserData::MODE_FREE_PLAY)
        return 0;
    return progress->level[progress->mode];
}

bool isUnlocked(const WString& name)
{
    const iGMProgressGoal& tables = iGMProgressGoal::current();
    uint32_t byName = 0, byColumn = 0;
    if (!tables.findUnlockLevel(name, byName) || !tables.findUnlockLevel(name.upper(), byColumn))
        return true;
    // The tables name their columns in capitals ("SHELL"); the objects ask
    // by the item's name ("shell").
    const uint32_t unlock = std::max(byName, byColumn);
    return int64_t(currentLevel()) >= int64_t(unlock);
}
} // namespace FarmLevel
