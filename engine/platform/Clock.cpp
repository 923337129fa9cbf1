#include "platform/Clock.h"

#include <cerrno>
#include <ctime>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// The replaceable sources are set by tests before other threads read them;
// the lock only keeps a replacement from tearing a concurrent read.
std::mutex s_hooksMutex;
std::function<uint32_t()> s_clockSource;
std::function<void(uint32_t)> s_sleepHook;
std::function<LocalTime()> s_localTimeSource;
bool s_lowPriority = false;

template <class F>
F copyHook(const F& hook)
{
    std::lock_guard<std::mutex> lock(s_hooksMutex);
    return hook;
}

uint32_t realTimeGetTime()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncation to 32 bits is the point: the count wraps like the classic
    // millisecond timer, and callers subtract readings in uint32_t.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void realSleep(uint32_t ms)
{
    if (ms == 0)
    {
        sched_yield();
        return;
    }
    timespec request{};
    request.tv_sec = static_cast<time_t>(ms / 1000u);
    request.tv_nsec = static_cast<long>(ms % 1000u) * 1000000L;
    timespec remaining{};
    // A signal cuts nanosleep short; sleep out the rest.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

// The process's start in clock ticks since boot, field 22 of /proc/self/stat
// (after the command name, which may itself hold spaces and parentheses).
bool processStartTicks(unsigned long long& ticks)
{
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr)
        return false;
    char text[1024] = {};
    const size_t length = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    text[length] = 0;
    const char* field = std::strrchr(text, ')');
    if (field == nullptr)
        return false;
    // Fields from 3 (the state) on; the start time is the 20th of them.
    for (int skipped = 0; skipped < 20; ++skipped) {
        field = std::strchr(field + 1, ' ');
        if (field == nullptr)
            return false;
    }
    return std::sscanf(field + 1, "%llu", &ticks) == 1;
}

LocalTime realLocalTime()
{
    const time_t now = time(nullptr);
    tm parts{};
    localtime_r(&now, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}
} // namespace

uint32_t timeGetTime()
{
    auto source = copyHook(s_clockSource);
    return source ? source() : realTimeGetTime();
}

void setClockSource(std::function<uint32_t()> source)
{
    std::lock_guard<std::mutex> lock(s_hooksMutex);
    s_clockSource = std::move(source);
}

void sleepMs(uint32_t ms)
{
    auto hook = copyHook(s_sleepHook);
    if (hook)
        hook(ms);
    else
        realSleep(ms);
}

void setSleepHook(std::function<void(uint32_t)> hook)
{
    std::lock_guard<std::mutex> lock(s_hooksMutex);
    s_sleepHook = std::move(hook);
}

uint32_t processAgeMs()
{
    unsigned long long ticks = 0;
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!processStartTicks(ticks) || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    const long double started = static_cast<long double>(ticks) / perSecond;
    const long double age = static_cast<long double>(now.tv_sec) + now.tv_nsec / 1e9L - started;
    return age > 0 ? static_cast<uint32_t>(age * 1000) : 0;
}

int64_t epochSeconds()
{
    return static_cast<int64_t>(time(nullptr));
}

LocalTime localTime()
{
    auto source = copyHook(s_localTimeSource);
    return source ? source() : realLocalTime();
}

void setLocalTimeSource(std::function<LocalTime()> source)
{
    std::lock_guard<std::mutex> lock(s_hooksMutex);
    s_localTimeSource = std::move(source);
}

// Only the requested state is kept. Lowering the real scheduling priority is
// deliberately not done: an unprivileged Linux thread may raise its nice value
// but never lower it again, so the first inactive pass would slow the game for
// the rest of the run. Sleeping out the frame period already yields the CPU.
void setLowThreadPriority(bool low)
{
    s_lowPriority = low;
}

bool isLowThreadPriority()
{
    return s_lowPriority;
}
} // namespace Platform
