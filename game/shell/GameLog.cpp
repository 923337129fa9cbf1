/*
 * Forwards a line to the "game" log; a missing channel drops it too.
 */
#include "shell/GameLog.h"

namespace GameLog
{
void write(int level, const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(level, text);
}
} // namespace GameLog
