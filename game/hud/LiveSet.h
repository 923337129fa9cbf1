#pragma once

#include <cstddef>
#include <set>

// The class-wide set of the live instances of an effect class: the
// constructor enters the instance, the destructor takes it out. The level
// waits on the sets and empties them when it ends (destroyAll), before the
// terrain and the loop the effects stand on go.
//
// The set holds the instances as this base, which they are already while
// being built and still while being destroyed; they are seen as T only
// when asked for, when they are whole.
template <class T>
class tLiveSet
{
public:
    static std::set<T*> getLive()
    {
        std::set<T*> out;
        for (tLiveSet* entry : live())
            out.insert(static_cast<T*>(entry));
        return out;
    }
    static size_t countLive() { return live().size(); }
    static bool isNoneLive() { return live().empty(); }

    // Deletes every live instance. Each destructor takes its instance (and
    // those of its children) out of the set, so an instance that owns
    // another is never deleted twice.
    static void destroyAll()
    {
        std::set<tLiveSet*>& set = live();
        while (!set.empty()) {
            T* first = static_cast<T*>(*set.begin());
            set.erase(set.begin());
            delete first;
        }
    }

protected:
    tLiveSet() { live().insert(this); }
    tLiveSet(const tLiveSet&) = delete;
    tLiveSet& operator=(const tLiveSet&) = delete;
    ~tLiveSet() { live().erase(this); }

private:
    static std::set<tLiveSet*>& live()
    {
        static std::set<tLiveSet*> set;
        return set;
    }
};
