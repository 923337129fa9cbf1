/*
 * Runs SDL subsystem starts and stops under one mutex shared by the whole process.
 */
#include "platform/SdlSubsystems.h"

#include <SDL.h>

namespace Platform
{
std::recursive_mutex& SdlSubsystems::lock()
{
    // Recursive, so a thread that owns a Hold can still call start or stop.
    static std::recursive_mutex mutex;
    return mutex;
}

bool SdlSubsystems::start(uint32_t flags)
{
    const std::lock_guard<std::recursive_mutex> hold(lock());
    return SDL_InitSubSystem(flags) == 0;
}

void SdlSubsystems::stop(uint32_t flags)
{
    const std::lock_guard<std::recursive_mutex> hold(lock());
    SDL_QuitSubSystem(flags);
}

bool SdlSubsystems::startIfStopped(uint32_t flags, bool& started)
{
    const std::lock_guard<std::recursive_mutex> hold(lock());
    started = false;
    // All requested flags must be running; if one is missing, the whole set is started.
    if (SDL_WasInit(flags) == flags)
        return true;
    started = SDL_InitSubSystem(flags) == 0;
    return started;
}

SdlSubsystems::Hold::Hold() : m_lock(lock()) {}

SdlSubsystems::Hold::~Hold() = default;
} // namespace Platform
