// SDL back end of the window module.

#include "platform/SdlSubsystems.h"
#include "platform/WinConst.h"
#include "platform/WindowInternal.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

#if defined(TK_SANITIZE)
#include <dlfcn.h>
#include <link.h>
#endif

namespace Platform::Detail
{
namespace
{
int s_sdlWindowCount = 0;
const int MINIMUM_WIDTH = 320;
const int MINIMUM_HEIGHT = 240;

bool initVideo(const WindowDesc& desc)
{
    const SdlSubsystems::Hold hold;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // The window-manager class is read once, when video starts.
    const std::string& className = desc.className.empty() ? desc.title : desc.className;
    if (!className.empty())
    {
        setenv("SDL_VIDEO_X11_WMCLASS", className.c_str(), 1);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", className.c_str(), 1);
    }
    // Closing the window sends its own close event; a second quit event for
    // the same click would only repeat it.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (!SdlSubsystems::start(SDL_INIT_VIDEO))
    {
        setLastWindowError(std::string("video start failed: ") + SDL_GetError());
        return false;
    }
    return true;
}
} // namespace

void keepLoadedLibraries()
{
#if defined(TK_SANITIZE)
    // Opening a loaded library again with "no delete" pins it for good.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                ::dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

bool sdlCreate(WindowObject& window, const WindowDesc& desc)
{
    if (!initVideo(desc))
        return false;
    // Resizable and maximisable, centred, shown at once: the picture is
    // scaled into whatever size the player gives it.
    SDL_Window* sdl = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                                       desc.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!sdl)
    {
        setLastWindowError(std::string("window creation failed: ") + SDL_GetError());
        if (s_sdlWindowCount == 0)
            SdlSubsystems::stop(SDL_INIT_VIDEO);
        return false;
    }
    ++s_sdlWindowCount;
    keepLoadedLibraries();
    // Smaller than this the interface could no longer be read or hit; a
    // smaller size asked for keeps its own.
    SDL_SetWindowMinimumSize(sdl, std::min(desc.width, MINIMUM_WIDTH), std::min(desc.height, MINIMUM_HEIGHT));
    window.sdlWindow = sdl;
    window.sdlId = SDL_GetWindowID(sdl);
    if (!desc.iconRgba.empty() && desc.iconWidth > 0 && desc.iconHeight > 0 &&
        desc.iconRgba.size() >= static_cast<size_t>(desc.iconWidth) * static_cast<size_t>(desc.iconHeight) * 4u)
    {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(desc.iconRgba.data()),
                                                               desc.iconWidth, desc.iconHeight, 32,
                                                               desc.iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon)
        {
            SDL_SetWindowIcon(sdl, icon);
            SDL_FreeSurface(icon);
        }
    }
    // The window counts as focused from the start, as a freshly shown window
    // is; without a window manager no focus event may ever arrive.
    window.focused = true;
    // A window shown under a resting pointer gets no enter event.
    window.pointerInside = SDL_GetMouseFocus() == sdl;
    window.minimized = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) != 0;
    SDL_StartTextInput();
    return true;
}

namespace
{
// The window a window manager names on a root property, if it names one.
Window wmCheckWindow(Display* display, Window window, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return named;
}

// Outside X11 a window manager (a compositor) is taken to be there.
bool hasWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // A window manager that follows the desktop conventions names a window of
    // its own on the root, and that window names itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    const Window named = wmCheckWindow(display, DefaultRootWindow(display), check);
    return named != None && wmCheckWindow(display, named, check) == named;
}
} // namespace

void sdlSetFullscreen(SDL_Window* window, bool on)
{
    WindowObject* object = windowForSdlId(SDL_GetWindowID(window));
    if (sdlIsFullscreen(window) == on)
        return;
    if (object == nullptr || hasWindowManager(window))
    {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    int to[4] = {x, y, w, h};
    if (on)
    {
        object->windowedRect[0] = x;
        object->windowedRect[1] = y;
        object->windowedRect[2] = w;
        object->windowedRect[3] = h;
        SDL_Rect desktop{0, 0, 0, 0};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &desktop) == 0)
            to[0] = desktop.x, to[1] = desktop.y, to[2] = desktop.w, to[3] = desktop.h;
    }
    else
    {
        std::copy(object->windowedRect, object->windowedRect + 4, to);
    }
    // SDL waits for a move or a resize to be seen; one that changes nothing
    // would be waited for in vain.
    if (to[2] != w || to[3] != h)
        SDL_SetWindowSize(window, to[2], to[3]);
    if (to[0] != x || to[1] != y)
        SDL_SetWindowPosition(window, to[0], to[1]);
    object->coversDesktop = on;
}

bool sdlIsFullscreen(SDL_Window* window)
{
    if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0)
        return true;
    const WindowObject* object = windowForSdlId(SDL_GetWindowID(window));
    return object != nullptr && object->coversDesktop;
}

void sdlDestroy(WindowObject& window)
{
    if (window.sdlWindow)
    {
        SDL_DestroyWindow(window.sdlWindow);
        window.sdlWindow = nullptr;
        if (--s_sdlWindowCount == 0)
        {
            // Drop what is still queued for it before video goes away.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            SdlSubsystems::stop(SDL_INIT_VIDEO);
        }
    }
}

void sdlPollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        processEvent(event);
}

void sdlGetClientSize(const WindowObject& window, int& width, int& height)
{
    if (!window.sdlWindow)
    {
        width = window.width;
        height = window.height;
        return;
    }
    SDL_GetWindowSize(window.sdlWindow, &width, &height);
}

void sdlRaise(WindowObject& window)
{
    if (!window.sdlWindow)
        return;
    SDL_ShowWindow(window.sdlWindow);
    if (SDL_GetWindowFlags(window.sdlWindow) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(window.sdlWindow);
    else
        SDL_RaiseWindow(window.sdlWindow);
}

void sdlHide(WindowObject& window)
{
    if (!window.sdlWindow)
        return;
    // Leave full screen and let the cursor go first, or a dialog shown next
    // would sit behind a captured, full-screen window.
    sdlSetFullscreen(window.sdlWindow, false);
    SDL_SetWindowMouseRect(window.sdlWindow, nullptr);
    SDL_SetWindowGrab(window.sdlWindow, SDL_FALSE);
    SDL_MinimizeWindow(window.sdlWindow);
    SDL_HideWindow(window.sdlWindow);
}

void sdlClipCursor(WindowObject& window)
{
    if (!window.sdlWindow)
        return;
    if (window.cursorConfined)
    {
        const SDL_Rect rect{window.clip[0], window.clip[1], window.clip[2] - window.clip[0],
                            window.clip[3] - window.clip[1]};
        if (rect.w > 0 && rect.h > 0)
        {
            SDL_SetWindowMouseRect(window.sdlWindow, &rect);
            SDL_SetWindowGrab(window.sdlWindow, SDL_TRUE);
            return;
        }
    }
    SDL_SetWindowMouseRect(window.sdlWindow, nullptr);
    SDL_SetWindowGrab(window.sdlWindow, SDL_FALSE);
}

bool sdlCursorPosition(const WindowObject& window, int& x, int& y)
{
    if (!window.sdlWindow)
        return false;
    // Over the window the position of its own mouse events counts: the
    // global state is refreshed only by some X servers' raw input, so under
    // a plain X server without it the cursor would follow clicks alone.
    if (SDL_GetMouseFocus() == window.sdlWindow)
    {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window.sdlWindow, &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
    return true;
}
} // namespace Platform::Detail
