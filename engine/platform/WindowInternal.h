#pragma once

// Shared between the window module and its back ends; not part of the
// engine's interface.

#include "platform/Window.h"

#include <cstdint>
#include <string>

struct SDL_Window;

namespace Platform::Detail
{
struct WindowObject
{
    WindowBackend backend = WindowBackend::Null;
    SDL_Window* sdlWindow = nullptr;
    uint32_t sdlId = 0;
    int width = 0;
    int height = 0;
    WindowProcedure procedure = nullptr;
    bool focused = true;
    bool pointerInside = false;
    bool minimized = false;
    bool hidden = false;
    bool cursorConfined = false;
    // Laid over the whole desktop in place of full screen (no window manager
    // to make it so), and where it stood before.
    bool coversDesktop = false;
    int windowedRect[4] = {0, 0, 0, 0};
    int clip[4] = {0, 0, 0, 0};
    int cursorX = 0; // last position seen in a mouse event
    int cursorY = 0;
};

void setLastWindowError(const std::string& text);
WindowObject* findWindow(WindowHandle handle);
WindowObject* windowForSdlId(uint32_t id);
void notifyObservers(const SDL_Event& event);

// SDL back end
bool sdlCreate(WindowObject& window, const WindowDesc& desc);
void sdlDestroy(WindowObject& window);
void sdlPollEvents(); // hands every waiting event to processEvent
void sdlGetClientSize(const WindowObject& window, int& width, int& height);
void sdlRaise(WindowObject& window);
void sdlHide(WindowObject& window);
void sdlClipCursor(WindowObject& window);
bool sdlCursorPosition(const WindowObject& window, int& x, int& y);
// Full screen over the desktop, or a window again. Under X11 without a window
// manager nothing acts on SDL's request, and SDL waits a tenth of a second
// for an answer each time: there the window is laid over the whole desktop
// instead, which is all full screen is without one.
void sdlSetFullscreen(SDL_Window* window, bool on);
bool sdlIsFullscreen(SDL_Window* window);

// Sanitizer builds only (elsewhere it does nothing): keeps every library
// loaded so far loaded until the process ends. SDL unloads the GL and EGL
// drivers it loaded; what they still hold would then show in the leak check
// at exit as leaks without a single known frame.
void keepLoadedLibraries();
} // namespace Platform::Detail
