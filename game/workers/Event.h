#pragma once

// Multicast events that own their listeners' delegates. Listeners may add and
// remove delegates (their own included) while the event fires; a delegate
// added during a firing is first called by the next one, a delegate removed
// before its turn is not called. Firing the event again from one of its own
// delegates is deferred: the nested firing runs, with its own arguments, once
// the current one has called every delegate, so no delegate is lost or
// called twice in one pass.

#include "core/Delegate.h"

#include <cstddef>
#include <deque>
#include <list>
#include <memory>
#include <tuple>
#include <utility>

class iGMWorker;
class iGMTerrainObject;

namespace EventDetail
{
// The lists and the firing of one event; D is the delegate interface and
// Args the arguments each firing passes to every delegate.
template <class D, class... Args>
class cEventCore
{
public:
    cEventCore() = default;
    cEventCore(const cEventCore&) = delete;
    cEventCore& operator=(const cEventCore&) = delete;

    ~cEventCore()
    {
        // Destroyed by one of its own delegates: the firing stops at once.
        if (m_alive != nullptr)
            *m_alive = false;
        if (!m_firing.empty() || !m_registered.empty())
            clear();
    }

    // Takes ownership; a null delegate is ignored.
    void add(D* delegate)
    {
        if (delegate != nullptr)
            m_registered.emplace_back(delegate);
    }

    // Deletes the first delegate equal to the probe (registered ones first,
    // then those still waiting in the current firing). The probe is always
    // deleted.
    void remove(D* probe)
    {
        if (probe == nullptr)
            return;
        std::unique_ptr<D> owned(probe);
        if (!eraseEqual(m_registered, *owned))
            eraseEqual(m_firing, *owned);
    }

    void clear()
    {
        // Moved out first, so a delegate's destructor that reaches back into
        // the event finds consistent, empty lists.
        auto registered = std::move(m_registered);
        auto firing = std::move(m_firing);
        m_registered.clear();
        m_firing.clear();
        registered.clear();
        firing.clear();
    }

    std::size_t size() const { return m_registered.size() + m_firing.size(); }
    bool empty() const { return size() == 0; }
    bool isFiring() const { return m_alive != nullptr; }

    void fire(Args... args)
    {
        if (m_alive != nullptr) {
            m_deferred.emplace_back(args...);
            return;
        }
        if (m_registered.empty())
            return;

        bool alive = true;
        m_alive = &alive;
        try {
            if (!firePass(alive, args...))
                return;
            while (!m_deferred.empty()) {
                std::tuple<Args...> next = std::move(m_deferred.front());
                m_deferred.pop_front();
                const bool stillAlive =
                    std::apply([&](auto&&... a) { return firePass(alive, a...); }, next);
                if (!stillAlive)
                    return;
            }
        } catch (...) {
            if (alive)
                abandonFiring();
            throw;
        }
        m_alive = nullptr;
    }

private:
    using List = std::list<std::unique_ptr<D>>;

    static bool eraseEqual(List& list, const D& probe)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (probe.isEqual(it->get())) {
                // Unlinked before it is deleted: its destructor may touch the
                // event.
                std::unique_ptr<D> doomed = std::move(*it);
                list.erase(it);
                return true;
            }
        }
        return false;
    }

    // One complete pass over the registered delegates. False when the event
    // was destroyed by a delegate.
    bool firePass(const bool& alive, Args... args)
    {
        if (m_registered.empty())
            return true;
        m_firing.swap(m_registered);
        while (!m_firing.empty()) {
            m_registered.splice(m_registered.end(), m_firing, m_firing.begin());
            m_registered.back()->invoke(args...);
            if (!alive)
                return false;
        }
        return true;
    }

    // A delegate threw: the ones not yet called go back to the registered
    // list, so none is lost, and deferred firings are dropped.
    void abandonFiring()
    {
        m_registered.splice(m_registered.end(), m_firing);
        m_deferred.clear();
        m_alive = nullptr;
    }

    List m_firing;
    List m_registered;
    std::deque<std::tuple<Args...>> m_deferred;
    // Points at the running fire's flag while the event fires.
    bool* m_alive = nullptr;
};
} // namespace EventDetail

// An event for delegates without arguments.
template <class R>
class cEvent0 : public EventDetail::cEventCore<iDelegate0<R>>
{
};

// An event for delegates that take two arguments; the game's events pass a
// worker and a terrain object.
template <class R, class A1 = iGMWorker*, class A2 = iGMTerrainObject*>
class cEvent2 : public EventDetail::cEventCore<iDelegate2<R, A1, A2>, A1, A2>
{
};
