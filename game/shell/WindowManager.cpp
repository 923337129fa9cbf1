/*
 * Runs a stack of panels whose last entry is the top window. showWindow() pushes a panel,
 * process() pops the top one once it reports finished and ready, and closeAll() empties the stack
 * from the bottom. After a push or a pop, relayer() works out depth and input again from the
 * positions in the stack. fire() tells the listeners of the open, close or change set, and it
 * tolerates callbacks that edit that set or start another round.
 */
#include "shell/WindowManager.h"

#include "core/Convert.h"
#include "core/UIni.h"
#include "shell/GamePanel.h"

#include <cstdint>

// The addresses are compared as integers because "<" on function pointers has no guaranteed order,
// while std::set needs a strict one. Callbacks therefore run in address order, not in the order
// they were registered.
bool cWindowManager::sPairOrder::operator()(const Pair& a, const Pair& b) const
{
    const auto fa = reinterpret_cast<uintptr_t>(a.first);
    const auto fb = reinterpret_cast<uintptr_t>(b.first);
    if (fa != fb)
        return fa < fb;
    return reinterpret_cast<uintptr_t>(a.second) < reinterpret_cast<uintptr_t>(b.second);
}

cWindowManager::cWindowManager(cComponent* parent) : cComponent(parent)
{
    show();
    enable();
    activate();
}

cWindowManager::~cWindowManager()
{
    hide();
    disable();
    deactivate();
    // Dropping the entries fires no callback and does not touch the panels, which the stack does
    // not own.
    m_windows.clear();
    m_open = sCallbacks();
    m_close = sCallbacks();
    m_change = sCallbacks();
}

void cWindowManager::loadUIni(iUIni* ini, const WString& section)
{
    if (ini == nullptr)
        return;
    cComponent::loadUIni(ini, section);
    Utils::fromWString(m_start_deep, ini->get(section, u"start_deep"));
    Utils::fromWString(m_deep_step, ini->get(section, u"deep_step"));
}

cGamePanel* cWindowManager::getTopWindow() const
{
    return m_windows.empty() ? nullptr : m_windows.back().panel;
}

void cWindowManager::showWindow(cGamePanel* panel, bool manageDepth)
{
    if (panel == nullptr)
        return;
    sWindow entry;
    entry.panel = panel;
    // The depth settings are saved before relayer() overwrites them, so they can be put back when
    // the window leaves.
    entry.savedDeep = panel->getDeep();
    entry.savedParentDeep = panel->getParentDeep();
    entry.savedUseParentDeep = panel->isUseParentDeep();
    entry.withSound = true;
    entry.manageDepth = manageDepth;
    panel->appear(true);
    const bool wasEmpty = m_windows.empty();
    m_windows.push_back(entry);
    // The first window fires open and then change; later ones fire change alone.
    if (wasEmpty)
        fire(m_open);
    fire(m_change);
    relayer();
}

// Depth follows the index: with the default values three managed windows get 8500, 8600 and 8700.
void cWindowManager::relayer()
{
    for (size_t i = 0; i < m_windows.size(); ++i) {
        cGamePanel* panel = m_windows[i].panel;
        if (panel == nullptr)
            continue;
        if (m_windows[i].manageDepth) {
            panel->setUseParentDeep(false);
            panel->setDeep(m_start_deep + m_deep_step * static_cast<float>(i));
        }
        if (i + 1 == m_windows.size() && panel->isReady())
            panel->enable();
        else
            panel->disable();
    }
}

void cWindowManager::process()
{
    cComponent::process();
    if (m_windows.empty() || m_windows.back().panel == nullptr)
        return;
    cGamePanel* top = m_windows.back().panel;
    if (!top->isFinished() || !top->isReady())
        return;
    const sWindow entry = m_windows.back();
    if (entry.manageDepth) {
        top->setParentDeep(entry.savedParentDeep);
        top->setDeep(entry.savedDeep);
        top->setUseParentDeep(entry.savedUseParentDeep);
    }
    m_windows.pop_back();
    if (!m_windows.empty() && m_windows.back().panel != nullptr)
        fire(m_change);
    else
        fire(m_close);
    relayer();
}

void cWindowManager::closeAll()
{
    const bool hadWindows = !m_windows.empty();
    while (!m_windows.empty()) {
        // The entry is copied and erased first, so the panel is already off the stack when its
        // disappear() runs.
        const sWindow entry = m_windows.front();
        m_windows.erase(m_windows.begin());
        if (entry.panel == nullptr)
            continue;
        entry.panel->setDeep(entry.savedDeep);
        entry.panel->setParentDeep(entry.savedParentDeep);
        entry.panel->setUseParentDeep(entry.savedUseParentDeep);
        entry.panel->disappear(entry.withSound);
    }
    if (hadWindows)
        fire(m_close);
}

// Walks a copy of the set, since a callback may insert or erase pairs. A nested round refills and
// drains the same pending list, so the outer loop then finds it empty and ends.
void cWindowManager::fire(sCallbacks& callbacks)
{
    callbacks.pending.assign(callbacks.set.begin(), callbacks.set.end());
    while (!callbacks.pending.empty()) {
        const Pair pair = callbacks.pending.front();
        if (callbacks.set.count(pair) != 0)
            pair.first(pair.second);
        // The callback may have removed pairs (this one included) or started
        // another round of this set.
        if (!callbacks.pending.empty() && callbacks.pending.front() == pair)
            callbacks.pending.pop_front();
    }
}

void cWindowManager::add(sCallbacks& callbacks, Callback callback, void* user)
{
    if (callback != nullptr)
        callbacks.set.insert(Pair(callback, user));
}

// Erasing from pending as well is what stops a removed pair from being called later in a running
// round.
void cWindowManager::remove(sCallbacks& callbacks, Callback callback, void* user)
{
    const Pair pair(callback, user);
    callbacks.set.erase(pair);
    callbacks.pending.remove(pair);
}

void cWindowManager::addOpenCallback(Callback callback, void* user) { add(m_open, callback, user); }
void cWindowManager::addCloseCallback(Callback callback, void* user) { add(m_close, callback, user); }
void cWindowManager::addChangeCallback(Callback callback, void* user) { add(m_change, callback, user); }
void cWindowManager::removeOpenCallback(Callback callback, void* user) { remove(m_open, callback, user); }
void cWindowManager::removeCloseCallback(Callback callback, void* user) { remove(m_close, callback, user); }
void cWindowManager::removeChangeCallback(Callback callback, void* user) { remove(m_change, callback, user); }
