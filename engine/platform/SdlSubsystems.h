#pragma once

#include "base/Export.h"

#include <cstdint>
#include <mutex>

namespace Platform
{
// SDL counts its started subsystems (video, audio and the events both bring
// along) without a lock of its own, and the sound output is opened on a
// thread of its own while the main thread may raise an error dialog: every
// start and stop of a subsystem goes through here, one at a time.
class TK_API SdlSubsystems
{
public:
    // SDL_InitSubSystem: true when the subsystems run (one reference more).
    static bool start(uint32_t flags);
    // SDL_QuitSubSystem: one reference less.
    static void stop(uint32_t flags);
    // Starts the subsystems only when they do not run yet, as one step: true
    // when they run afterwards; `started` tells whether this call started
    // them (and its caller must stop them again).
    static bool startIfStopped(uint32_t flags, bool& started);

    // Holds every start and stop back while it lives (for a sequence that
    // must not interleave with another thread's).
    class TK_API Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
    };

private:
    static std::recursive_mutex& lock();
};
} // namespace Platform
