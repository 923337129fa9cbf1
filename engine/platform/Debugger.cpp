/*
 * Decides whether errors are thrown, from an atomic flag or from a tracer the kernel reports for
 * this process.
 */
#include "platform/Debugger.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace
{
std::atomic<bool> s_throwMode{false};
}

bool isDebuggerAttached()
{
    // A tracer (debugger, strace) shows as a non-zero TracerPid.
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof line, status))
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            // strtol skips the blank after the label, so a value of 0 gives false.
            attached = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

void setThrowMode(bool on)
{
    s_throwMode = on;
}

bool isThrowMode()
{
    // The flag comes first, so /proc is read only while it is off, afresh at each call.
    return s_throwMode || isDebuggerAttached();
}
} // namespace Platform
