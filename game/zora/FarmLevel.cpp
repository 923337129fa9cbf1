#include "zora/FarmLevel.h"

#include "world/ProgressHost.h"
#include "shell/UserData.h"

#include <algorithm>

namespace FarmLevel
{
bool isUnlocked(const WString& name)
{
    const iGMProgressGoal& tables = iGMProgressGoal::current();
    uint32_t byName = 0, byColumn = 0;
    if (!tables.findUnlockLevel(name, byName) || !tables.findUnlockLevel(name.upper(), byColumn))
        return true;
    // The tables name their columns in capitals ("SHELL"); the objects ask
    // by the item's name ("shell").
    const uint32_t unlock = std::max(byName, byColumn);
    return int64_t(cUserData::currentLevel()) >= int64_t(unlock);
}
} // namespace FarmLevel
