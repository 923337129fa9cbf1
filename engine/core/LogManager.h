#pragma once

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/WString.h"

#include <map>
#include <mutex>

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

// The engine's log manager: creates each channel on first use and owns it
// until the manager is deleted. Channels are files in the file manager's
// user folder, or in the folder given to the constructor.
class TK_API cLogManager : public iLogManager
{
public:
    cLogManager();
    explicit cLogManager(const WString& folder);
    ~cLogManager() override;

    cLogManager(const cLogManager&) = delete;
    cLogManager& operator=(const cLogManager&) = delete;

    iLog* getLog(const WString& name, bool fresh = false) override;

    // Writes out the buffered lines of every channel (before the process ends).
    void flushAll();

private:
    std::map<WString, iLog*> m_logs;
    bool m_hasFolder = false;
    WString m_folder;
    // Recursive: an error report may flush the channels from inside getLog.
    std::recursive_mutex m_lock;
};

namespace TK
{
// Opens the start-up force log in the temporary folder. Called once, first.
TK_API void prepareForceLog();
// Writes the text and a line end to the force log and flushes it.
TK_API void forceLog(const WString& text);
} // namespace TK
