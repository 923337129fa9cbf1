#pragma once

// The renderer's three ordered sets of frame callbacks: stage 0 runs after
// each frame's scene is rendered (before it is presented), stage 1 before a
// device reset, stage 2 after a successful reset.

#include "base/Export.h"

#include <cstddef>
#include <set>
#include <utility>

class TK_API cFrameCallbacks
{
public:
    using Callback = void (*)(void* user);
    static const int STAGE_COUNT = 3;

    // A stage outside 0..2 is ignored (false); a pair is held at most once.
    bool add(int stage, Callback callback, void* user);
    bool remove(int stage, Callback callback, void* user);
    // Calls every callback of the stage in set order (function address, then
    // user pointer). It runs over a copy, so callbacks may add or remove
    // callbacks while the stage runs: one added is first called in the next
    // run, one removed is not called again, not even later in this run.
    void run(int stage) const;
    size_t count(int stage) const;

private:
    struct sEntry
    {
        Callback callback;
        void* user;
        bool operator<(const sEntry& other) const;
    };
    std::set<sEntry> m_stages[STAGE_COUNT];
};
