#pragma once

#include <cstddef>
#include <set>

// The class-wide set of the live instances of an effect class: the
// constructor enters the instance, the destructor takes it out. The level
// waits on the sets and empties them when it ends (destroyAll), before the
// terrain and the loop the effects stand on go.
template <class T>
class tLiveSet
{
public:
    static const std::set<T*>& getLive() { return live(); }
    static size_t countLive() { return live().size(); }
    static bool isNoneLive() { return live().empty(); }

    // Deletes every live instance. Each destructor takes its instance (and
    // those of its children) out of the set, so an instance that owns
    // another is never deleted twice.
    static void destroyAll()
    {
        std::set<T*>& set = live();
        while (!set.empty()) {
            T* first = *set.begin();
            set.erase(set.begin());
            delete first;
        }
    }

protected:
    tLiveSet() { live().insert(static_cast<T*>(this)); }
    tLiveSet(const tLiveSet&) = delete;
    tLiveSet& operator=(const tLiveSet&) = delete;
    ~tLiveSet() { live().erase(static_cast<T*>(this)); }

private:
    static std::set<T*>& live()
    {
        static std::set<T*> set;
        return set;
    }
};
