/*
 * Keeps one log object per channel name in a map it owns, under one recursive lock; pointers from
 * getLog are valid until the manager is deleted.
 */
#include "core/LogManager.h"

#include "core/Log.h"

cLogManager::cLogManager() = default;

cLogManager::cLogManager(const WString& folder) : m_hasFolder(true), m_folder(folder)
{
}

cLogManager::~cLogManager()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto& entry : m_logs)
        delete entry.second;
    m_logs.clear();
}

iLog* cLogManager::getLog(const WString& name, bool fresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto found = m_logs.find(name);
    if (found != m_logs.end())
        return found->second;

    TK::forceLog(u"cLogManager::getLog new log are " + name);
    // An empty folder given to the constructor still counts as given: cLog then has no file.
    iLog* log = m_hasFolder ? new cLog(name, fresh, m_folder) : new cLog(name, fresh);
    m_logs.emplace(name, log);
    return log;
}

void cLogManager::flushAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto& entry : m_logs)
    {
        // Only cLog has flush(), which writes out held-back DEBUG lines.
        if (cLog* log = dynamic_cast<cLog*>(entry.second))
            log->flush();
    }
}
