#pragma once

#include "base/Export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

union SDL_Event;

namespace Platform
{
// The game window and its message queue. Window-system events are translated
// into messages with the classic numbers of platform/WinConst.h, so window
// procedures and the program's hook read them as they always have.
//
// Two back ends, chosen once at start before the first window exists:
//  - SDL: a real window; peekMessage polls SDL events.
//  - Null: a handle object holding the size; only posted and injected
//    (processEvent) messages exist. Tests use it.
using WindowHandle = void*;

struct Message
{
    WindowHandle hwnd = nullptr;
    uint32_t message = 0;
    uint32_t wparam = 0;
    int32_t lparam = 0;
};

// A window procedure: (window, message, wparam, lparam) -> result.
using WindowProcedure = int32_t (*)(WindowHandle, uint32_t message, uint32_t wparam, int32_t lparam);

enum class WindowBackend
{
    Null,
    SDL,
};
TK_API void selectWindowBackend(WindowBackend backend); // default: SDL
TK_API WindowBackend windowBackend();

struct WindowDesc
{
    std::string title;     // UTF-8
    std::string className; // window-manager class; empty: the title
    int width = 1024;      // client area
    int height = 768;
    // Optional icon: iconWidth * iconHeight RGBA pixels, row by row.
    std::vector<uint8_t> iconRgba;
    int iconWidth = 0;
    int iconHeight = 0;
    // Window procedure set before the window is shown (may be null).
    WindowProcedure procedure = nullptr;
};

// Creates a resizable, maximizable, centred, shown window whose client area
// is width x height (SDL: with SDL_WINDOW_OPENGL, so a GL context can be made
// on it). Each change of its client size is posted as WM_SIZE (SIZE_RESTORED
// or SIZE_MAXIMIZED, the new size in lparam). Returns null on failure;
// lastWindowError() then says why.
TK_API WindowHandle createWindow(const WindowDesc& desc);
TK_API void destroyWindow(WindowHandle window);
TK_API const std::string& lastWindowError();

TK_API void setWindowProcedure(WindowHandle window, WindowProcedure procedure);
TK_API WindowProcedure getWindowProcedure(WindowHandle window);

// Takes the next message: first translates every waiting window-system event
// into queued messages, then returns the queue in order; once the queue is
// empty after postQuitMessage, returns WM_QUIT (wparam = exit code) once.
// False when nothing is waiting.
TK_API bool peekMessage(Message& out);
// Calls the procedure of the message's window (defWindowProc without one).
TK_API int32_t dispatchMessage(const Message& message);
// Appends a message to the queue; it is delivered at a later peekMessage.
TK_API void postMessage(WindowHandle window, uint32_t message, uint32_t wparam, int32_t lparam);
TK_API void postQuitMessage(int exitCode);
// Default handling: nothing this system needs is left to it, so it returns 0.
TK_API int32_t defWindowProc(WindowHandle window, uint32_t message, uint32_t wparam, int32_t lparam);
// Empties the queue and clears a pending quit (tests).
TK_API void clearMessageQueue();

// Translates one SDL event into queued messages and hands it to the event
// observers, as peekMessage does for polled events. Tests inject events with
// it on either back end.
TK_API void processEvent(const SDL_Event& event);

// Raw SDL events, seen in pump order before they are translated (input devices
// feed their buffers from here). Returns an id for removeEventObserver.
using EventObserver = std::function<void(const SDL_Event&)>;
TK_API int addEventObserver(EventObserver observer);
TK_API void removeEventObserver(int id);

TK_API void getClientSize(WindowHandle window, int& width, int& height);
// The SDL_Window* of a window of the SDL back end; null otherwise.
TK_API void* getSDLWindow(WindowHandle window);
// The window of the program: the first one created that still exists.
TK_API WindowHandle mainWindow();

// Window state as the last translated events left it (focus, minimized).
TK_API bool isWindowFocused(WindowHandle window);
// The pointer is over the window (it entered and has not left), focused or
// not: without a window manager nothing gives the window the focus.
TK_API bool isPointerInWindow(WindowHandle window);
TK_API bool isWindowMinimized(WindowHandle window);

// Brings the window to the front, restoring it first when minimized.
TK_API void raiseWindow(WindowHandle window);
// Minimizes and hides the window (before a dialog that must stay in front).
TK_API void hideWindow(WindowHandle window);
// Confines the cursor to a client rectangle [left, right) x [top, bottom), or
// releases it with confine false.
TK_API void clipCursor(WindowHandle window, bool confine, int left = 0, int top = 0, int right = 0, int bottom = 0);
// The confinement last set by clipCursor: true and the rectangle while the
// cursor is confined.
TK_API bool getCursorClip(WindowHandle window, int& left, int& top, int& right, int& bottom);
// Cursor position in client coordinates (also outside the client area when the
// window system tells it); false when unknown.
TK_API bool getCursorPosition(WindowHandle window, int& x, int& y);
TK_API bool isWindowHidden(WindowHandle window);

// The virtual-key code of an SDL key (SDL_Scancode, SDL_Keycode, SDL_Keymod):
// letters follow the keyboard layout, other keys their position on a US
// keyboard; keypad keys give navigation codes while Num Lock is off. 0 for a
// key without one.
TK_API uint32_t virtualKeyFromSDL(int scancode, int32_t keycode, uint16_t modifiers);
} // namespace Platform
