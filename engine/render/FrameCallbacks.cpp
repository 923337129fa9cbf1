#include "render/FrameCallbacks.h"

#include <cstdint>
#include <functional>
#include <vector>

bool cFrameCallbacks::sEntry::operator<(const sEntry& other) const
{
    // Functions are ordered by address; std::less gives the total order that
    // the plain operator does not promise for unrelated pointers.
    auto a = reinterpret_cast<uintptr_t>(callback);
    auto b = reinterpret_cast<uintptr_t>(other.callback);
    if (a != b)
        return a < b;
    return std::less<void*>()(user, other.user);
}

bool cFrameCallbacks::add(int stage, Callback callback, void* user)
{
    if (stage < 0 || stage >= STAGE_COUNT || callback == nullptr)
        return false;
    m_stages[stage].insert(sEntry{callback, user});
    return true;
}

bool cFrameCallbacks::remove(int stage, Callback callback, void* user)
{
    if (stage < 0 || stage >= STAGE_COUNT)
        return false;
    return m_stages[stage].erase(sEntry{callback, user}) != 0;
}

void cFrameCallbacks::run(int stage) const
{
    if (stage < 0 || stage >= STAGE_COUNT)
        return;
    std::vector<sEntry> copy(m_stages[stage].begin(), m_stages[stage].end());
    for (const sEntry& entry : copy) {
        // One removed by an earlier callback of this pass is not called:
        // its user may be gone.
        if (m_stages[stage].count(entry) != 0)
            entry.callback(entry.user);
    }
}

size_t cFrameCallbacks::count(int stage) const
{
    if (stage < 0 || stage >= STAGE_COUNT)
        return 0;
    return m_stages[stage].size();
}
