#pragma once

#include "ui/Component.h"

#include <cstdint>
#include <list>
#include <set>
#include <utility>
#include <vector>

class cGamePanel;

// The modal windows of one screen as a stack of game panels: only the top
// window takes input, each window is drawn above the one below, and a window
// that has finished disappearing is taken off the stack once it is on top,
// so the one below becomes the top again. The stack does not own its
// windows; a window closes itself (usually from a button) with disappear().
//
// Callbacks tell others about the stack: open (the first window came),
// close (the last one went) and change (the stack changed otherwise). A
// callback is a plain function with a user pointer; each pair is registered
// at most once, and its registrant removes it before it dies. A pair removed
// while its set is being called is not called any more in that round; a pair
// added then is called from the next round on.
//
// Keys (section of its ini file, after those of cComponent): "start_deep"
// (depth of the bottom window, 8500) and "deep_step" (depth between two
// windows, 100).
class cWindowManager : public cComponent
{
public:
    using Callback = void (*)(void* user);

    struct sWindow
    {
        cGamePanel* panel = nullptr;
        float savedDeep = 0.0f;
        float savedParentDeep = 0.0f;
        bool savedUseParentDeep = false;
        bool withSound = true;
        bool manageDepth = true;
    };

    explicit cWindowManager(cComponent* parent);
    ~cWindowManager() override;

    void loadUIni(iUIni* ini, const WString& section) override;
    void process() override;

    // Pushes the window: it appears with its sound on top of the stack; with
    // manageDepth the manager sets its depth while it is on the stack.
    void showWindow(cGamePanel* panel, bool manageDepth);
    // Every window disappears (bottom first) and leaves the stack with its
    // saved depth back.
    void closeAll();

    // The panel of the top entry, or null.
    cGamePanel* getTopWindow() const;
    bool isTopWindow(const cGamePanel* panel) const { return panel != nullptr && getTopWindow() == panel; }
    bool isEmpty() const { return m_windows.empty(); }
    const std::vector<sWindow>& getWindows() const { return m_windows; }
    float getStartDeep() const { return m_start_deep; }
    float getDeepStep() const { return m_deep_step; }

    void addOpenCallback(Callback callback, void* user);
    void addCloseCallback(Callback callback, void* user);
    void addChangeCallback(Callback callback, void* user);
    void removeOpenCallback(Callback callback, void* user);
    void removeCloseCallback(Callback callback, void* user);
    void removeChangeCallback(Callback callback, void* user);

private:
    using Pair = std::pair<Callback, void*>;
    struct sPairOrder
    {
        bool operator()(const Pair& a, const Pair& b) const;
    };
    struct sCallbacks
    {
        std::set<Pair, sPairOrder> set;
        std::list<Pair> pending;
    };

    void relayer();
    static void fire(sCallbacks& callbacks);
    static void add(sCallbacks& callbacks, Callback callback, void* user);
    static void remove(sCallbacks& callbacks, Callback callback, void* user);

    std::vector<sWindow> m_windows;
    float m_start_deep = 8500.0f;
    float m_deep_step = 100.0f;
    sCallbacks m_open;
    sCallbacks m_close;
    sCallbacks m_change;
};
