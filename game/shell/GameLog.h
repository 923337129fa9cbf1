#pragma once

#include "core/LogManager.h"
#include "core/WString.h"

// Lines of the game's own recoverable problems, on the log channel "game"
// (levels LOG_ERROR, LOG_WARNING, LOG_NOTICE, LOG_DEBUG). Without a log
// manager the line is dropped.
namespace GameLog
{
void write(int level, const WString& text);
} // namespace GameLog
