#pragma once

#include "core/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"

// Log levels.
enum eLogLevel
{
    LOG_ERROR = 0,
    LOG_WARNING = 1,
    LOG_NOTICE = 2,
    LOG_DEBUG = 3,
};

class TK_API iLog
{
public:
    virtual void write(int level, const WString& text) = 0;
    virtual ~iLog() = default;
};

class TK_API iLogManager : public cSingleton<iLogManager>
{
public:
    // The channel of that name, created on first use ("<name>.log" in the
    // user folder); fresh truncates the file when the channel is created.
    virtual iLog* getLog(const WString& name, bool fresh = false) = 0;
};

namespace TK
{
// Opens the start-up force log in the temporary folder. Called once, first.
TK_API void prepareForceLog();
// Writes the text and a line end to the force log and flushes it.
TK_API void forceLog(const WString& text);
} // namespace TK
