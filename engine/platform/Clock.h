#pragma once

#include "base/Export.h"

#include <cstdint>
#include <functional>

namespace Platform
{
// Milliseconds on a monotonic clock, as a 32-bit count that wraps after
// about 49.7 days. Subtract two readings in uint32_t arithmetic.
TK_API uint32_t timeGetTime();

// Replaces the clock source (tests); an empty function restores the real one.
TK_API void setClockSource(std::function<uint32_t()> source);

// Sleeps at least this many milliseconds (0 yields). Tests may replace it.
TK_API void sleepMs(uint32_t ms);
TK_API void setSleepHook(std::function<void(uint32_t)> hook);

// Milliseconds since this process started (from the system's record of its
// start, to the tick of that record: about 10 ms); 0 when unknown.
TK_API uint32_t processAgeMs();

// Seconds since 1970-01-01.
TK_API int64_t epochSeconds();

// Local broken-down time of now (hours 0-23).
struct LocalTime
{
    int year, month, day, hour, minute, second;
};
TK_API LocalTime localTime();
// Replaces the local-time source (tests); an empty function restores it.
TK_API void setLocalTimeSource(std::function<LocalTime()> source);

// Main-thread priority: below normal or normal. Applied best effort; the
// requested state is always tracked.
TK_API void setLowThreadPriority(bool low);
TK_API bool isLowThreadPriority();
} // namespace Platform
