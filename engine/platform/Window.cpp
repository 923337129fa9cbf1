/*
 * Keeps the live windows, the message queue and the event observers, and serves them to the
 * program through opaque handles. A message loop calls peekMessage, which first lets SDL events
 * turn into queued messages and then takes the oldest, and passes it to dispatchMessage, which
 * calls the procedure of the window. Functions that act on a handle look it up in the live list
 * first, so an unknown one gives a neutral result or no effect. The mutex covers just the queue
 * and the quit state; the window list, the observers and the error text have no lock of their own.
 */
#include "platform/Window.h"

#include "platform/WinConst.h"
#include "platform/WindowInternal.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace Platform
{
using Detail::WindowObject;

namespace
{
// Copied into each window at creation, so a later change affects new windows only.
WindowBackend s_backend = WindowBackend::SDL;
// Success does not clear it, so it is meaningful only right after a failed call.
std::string s_lastError;

// Live windows in creation order; a handle is the address of its object.
std::vector<WindowObject*> s_windows;

// Posted messages. Other threads may post, so the queue has its own lock;
// nothing calls out while holding it.
std::mutex s_queueMutex;
std::deque<Message> s_queue;
// Held apart from the queue so that the quit comes after all queued messages, even those posted
// after postQuitMessage.
bool s_quitPending = false;
int s_quitCode = 0;

struct ObserverEntry
{
    // Removal goes by number because std::function objects cannot be compared with each other.
    int id;
    EventObserver observer;
};
std::vector<ObserverEntry> s_observers;
int s_nextObserverId = 1;

// Asks the windows themselves rather than s_backend, so a program with only Null windows never
// polls SDL.
bool anySdlWindow()
{
    return std::any_of(s_windows.begin(), s_windows.end(),
                       [](const WindowObject* w) { return w->backend == WindowBackend::SDL; });
}
} // namespace

namespace Detail
{
void setLastWindowError(const std::string& text)
{
    s_lastError = text;
}

// Finds a live window by handle; null for a stale or foreign handle.
WindowObject* findWindow(WindowHandle handle)
{
    // Compares addresses without reading through the handle, so a pointer to a deleted object can
    // be looked up.
    auto it = std::find(s_windows.begin(), s_windows.end(), static_cast<WindowObject*>(handle));
    return it == s_windows.end() ? nullptr : *it;
}

// The window an SDL event names, or the main window when none matches (events
// injected on the null back end carry no real window id).
WindowObject* windowForSdlId(uint32_t id)
{
    for (WindowObject* w : s_windows)
        if (w->sdlWindow && w->sdlId == id)
            return w;
    return s_windows.empty() ? nullptr : s_windows.front();
}

void notifyObservers(const SDL_Event& event)
{
    // A copy, so an observer may add or remove observers while called.
    const std::vector<ObserverEntry> observers = s_observers;
    // Because of the copy, an observer removed during this round is still called in it, and one
    // added now starts with the next event.
    for (const ObserverEntry& entry : observers)
        entry.observer(event);
}
} // namespace Detail

void selectWindowBackend(WindowBackend backend)
{
    s_backend = backend;
}

WindowBackend windowBackend()
{
    return s_backend;
}

const std::string& lastWindowError()
{
    return s_lastError;
}

WindowHandle createWindow(const WindowDesc& desc)
{
    if (desc.width <= 0 || desc.height <= 0)
    {
        s_lastError = "window size must be positive";
        return nullptr;
    }
    auto* window = new WindowObject;
    window->backend = s_backend;
    window->width = desc.width;
    window->height = desc.height;
    window->procedure = desc.procedure;
    // The window joins the list only after this succeeds, so a failure leaves nothing behind that
    // a lookup could find.
    if (window->backend == WindowBackend::SDL && !Detail::sdlCreate(*window, desc))
    {
        delete window;
        return nullptr;
    }
    s_windows.push_back(window);
    return window;
}

void destroyWindow(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    if (!window)
        return;
    // Leaving the list comes first, so lookups already fail while the rest is torn down. If this
    // was the main window, the next oldest takes its place.
    s_windows.erase(std::find(s_windows.begin(), s_windows.end(), window));
    {
        // Messages for a window that no longer exists would reach a dangling
        // handle; drop them.
        std::lock_guard<std::mutex> lock(s_queueMutex);
        s_queue.erase(std::remove_if(s_queue.begin(), s_queue.end(),
                                     [window](const Message& m) { return m.hwnd == window; }),
                      s_queue.end());
    }
    // Runs after the lock's block has ended, so the queue is free should the back end post
    // something.
    if (window->backend == WindowBackend::SDL)
        Detail::sdlDestroy(*window);
    delete window;
}

void setWindowProcedure(WindowHandle handle, WindowProcedure procedure)
{
    if (WindowObject* window = Detail::findWindow(handle))
        window->procedure = procedure;
}

WindowProcedure getWindowProcedure(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    return window ? window->procedure : nullptr;
}

bool peekMessage(Message& out)
{
    // Must come before the lock: translated events go through postMessage, which takes the same
    // non-recursive mutex, and would deadlock.
    if (anySdlWindow())
        Detail::sdlPollEvents();
    std::lock_guard<std::mutex> lock(s_queueMutex);
    if (!s_queue.empty())
    {
        out = s_queue.front();
        s_queue.pop_front();
        return true;
    }
    // Reached only with an empty queue. Clearing the flag makes WM_QUIT appear once for each
    // request; an exit code of -1 arrives as 0xFFFFFFFF.
    if (s_quitPending)
    {
        s_quitPending = false;
        out = Message{nullptr, WM_QUIT, static_cast<uint32_t>(s_quitCode), 0};
        return true;
    }
    return false;
}

int32_t dispatchMessage(const Message& message)
{
    // The procedure is looked up now, not when the message was posted. WM_QUIT has a null window
    // and ends in defWindowProc, so the loop must check for it itself.
    WindowObject* window = Detail::findWindow(message.hwnd);
    if (window && window->procedure)
        return window->procedure(message.hwnd, message.message, message.wparam, message.lparam);
    return defWindowProc(message.hwnd, message.message, message.wparam, message.lparam);
}

void postMessage(WindowHandle window, uint32_t message, uint32_t wparam, int32_t lparam)
{
    // The handle is not checked here; a message for an unknown window is queued and later falls to
    // defWindowProc.
    std::lock_guard<std::mutex> lock(s_queueMutex);
    s_queue.push_back(Message{window, message, wparam, lparam});
}

void postQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> lock(s_queueMutex);
    s_quitPending = true;
    // A second request before delivery replaces the first code.
    s_quitCode = exitCode;
}

int32_t defWindowProc(WindowHandle, uint32_t, uint32_t, int32_t)
{
    // The defaults that matter elsewhere (closing, activation, menu keys) are
    // done by the window manager or handled by the engine's own procedure.
    return 0;
}

void clearMessageQueue()
{
    std::lock_guard<std::mutex> lock(s_queueMutex);
    s_queue.clear();
    s_quitPending = false;
    s_quitCode = 0;
}

int addEventObserver(EventObserver observer)
{
    const int id = s_nextObserverId++;
    s_observers.push_back(ObserverEntry{id, std::move(observer)});
    return id;
}

void removeEventObserver(int id)
{
    s_observers.erase(std::remove_if(s_observers.begin(), s_observers.end(),
                                     [id](const ObserverEntry& e) { return e.id == id; }),
                      s_observers.end());
}

void getClientSize(WindowHandle handle, int& width, int& height)
{
    WindowObject* window = Detail::findWindow(handle);
    if (!window)
    {
        width = height = 0;
        return;
    }
    if (window->backend == WindowBackend::SDL)
        Detail::sdlGetClientSize(*window, width, height);
    else
    {
        // Without SDL the size is the one given at creation or by the last injected size event.
        width = window->width;
        height = window->height;
    }
}

void* getSDLWindow(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    return window ? window->sdlWindow : nullptr;
}

WindowHandle mainWindow()
{
    return s_windows.empty() ? nullptr : s_windows.front();
}

bool isWindowFocused(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    return window && window->focused;
}

bool isPointerInWindow(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    return window && window->pointerInside;
}

bool isWindowMinimized(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    return window && window->minimized;
}

void raiseWindow(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    if (!window)
        return;
    if (window->backend == WindowBackend::SDL)
        Detail::sdlRaise(*window);
    window->hidden = false;
}

void hideWindow(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    if (!window)
        return;
    if (window->backend == WindowBackend::SDL)
        Detail::sdlHide(*window);
    window->hidden = true;
}

void clipCursor(WindowHandle handle, bool confine, int left, int top, int right, int bottom)
{
    WindowObject* window = Detail::findWindow(handle);
    if (!window)
        return;
    // Stored before the back end is called, since that receives nothing but the window object.
    // Releasing stores the rectangle too, but getCursorClip then returns false.
    window->cursorConfined = confine;
    window->clip[0] = left;
    window->clip[1] = top;
    window->clip[2] = right;
    window->clip[3] = bottom;
    if (window->backend == WindowBackend::SDL)
        Detail::sdlClipCursor(*window);
}

bool getCursorPosition(WindowHandle handle, int& x, int& y)
{
    WindowObject* window = Detail::findWindow(handle);
    if (!window)
        return false;
    if (window->backend == WindowBackend::SDL)
        return Detail::sdlCursorPosition(*window, x, y);
    // The Null back end answers with the position of the last translated motion or button event.
    x = window->cursorX;
    y = window->cursorY;
    return true;
}
} // namespace Platform

namespace Platform
{
bool getCursorClip(WindowHandle handle, int& left, int& top, int& right, int& bottom)
{
    WindowObject* window = Detail::findWindow(handle);
    // On false the four outputs keep whatever the caller had in them.
    if (!window || !window->cursorConfined)
        return false;
    left = window->clip[0];
    top = window->clip[1];
    right = window->clip[2];
    bottom = window->clip[3];
    return true;
}

bool isWindowHidden(WindowHandle handle)
{
    WindowObject* window = Detail::findWindow(handle);
    return window && window->hidden;
}
} // namespace Platform
