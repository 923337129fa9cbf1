/*
 * Keeps a table of live colour cursors and the handle last set, and passes that choice on to SDL
 * when the SDL back end is running. A handle is the address of the cursor's own object, but it is
 * looked up in the table before use, so an unknown one is not dereferenced. One mutex guards this
 * shared state, and calls that change the shown cursor hold it while they talk to SDL.
 */
#include "platform/Cursor.h"

#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace Platform
{
namespace
{
// A cursor made by this module: the SDL cursor (SDL back end) or only the
// record (null back end).
struct CursorObject
{
    RecordedCursor record;
    SDL_Cursor* sdl = nullptr;
};

struct State
{
    std::mutex lock;
    std::map<CursorHandle, std::unique_ptr<CursorObject>> cursors;
    // Held outside the map, so destroyCursor does not find it and liveCursorCount does not count
    // it.
    CursorObject arrow;
    bool arrowMade = false;
    CursorHandle current = nullptr;
};

State& state()
{
    static State s;
    return s;
}

bool useSDL()
{
    return windowBackend() == WindowBackend::SDL && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void showOnWindow(CursorObject* object)
{
    if (!useSDL())
        return;
    if (object == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (object->sdl != nullptr)
        SDL_SetCursor(object->sdl);
    SDL_ShowCursor(SDL_ENABLE);
}
} // namespace

CursorHandle createColorCursor(const uint8_t* bgra, int width, int height, int hotX, int hotY)
{
    // The size limit also bounds the copy below: 1024 x 1024 pixels at 4 bytes each is 4194304
    // bytes.
    if (bgra == nullptr || width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return nullptr;
    auto object = std::make_unique<CursorObject>();
    object->record.width = width;
    object->record.height = height;
    // The last valid column is width - 1: for a 32 pixel wide cursor, a hotX of 40 becomes 31 and
    // -3 becomes 0.
    object->record.hotX = std::clamp(hotX, 0, width - 1);
    object->record.hotY = std::clamp(hotY, 0, height - 1);
    object->record.bgra.assign(bgra, bgra + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (useSDL()) {
        // B, G, R, A bytes in memory are SDL's ARGB8888 on a little-endian machine.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(object->record.bgra.data(), width, height, 32,
                                                                  width * 4, SDL_PIXELFORMAT_BGRA32);
        if (surface == nullptr)
            return nullptr;
        object->sdl = SDL_CreateColorCursor(surface, object->record.hotX, object->record.hotY);
        SDL_FreeSurface(surface);
        if (object->sdl == nullptr)
            return nullptr;
    }
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The handle is taken before the move, which leaves object empty.
    CursorHandle handle = object.get();
    s.cursors.emplace(handle, std::move(object));
    return handle;
}

CursorHandle systemArrowCursor()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // A call made before SDL video is up leaves arrowMade false, so a later call can still create
    // the image. Once tried, creation is not repeated.
    if (!s.arrowMade && useSDL()) {
        s.arrow.sdl = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        s.arrowMade = true;
    }
    return &s.arrow;
}

void destroyCursor(CursorHandle cursor)
{
    State& s = state();
    std::unique_ptr<CursorObject> object;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        auto it = s.cursors.find(cursor);
        if (it == s.cursors.end())
            return;
        // Ownership moves out of the map so that the SDL cursor is freed after it has been hidden
        // and the lock released.
        object = std::move(it->second);
        s.cursors.erase(it);
        if (s.current == cursor) {
            s.current = nullptr;
            showOnWindow(nullptr);
        }
    }
    if (object->sdl != nullptr)
        SDL_FreeCursor(object->sdl);
}

void setCursor(CursorHandle cursor)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    CursorObject* object = nullptr;
    if (cursor == &s.arrow) {
        object = &s.arrow;
    } else if (cursor != nullptr) {
        auto it = s.cursors.find(cursor);
        if (it == s.cursors.end())
            return; // not a cursor of ours (destroyed already): keep what is shown
        object = it->second.get();
    }
    s.current = cursor;
    showOnWindow(object);
}

CursorHandle currentCursor()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.current;
}

const RecordedCursor* recordedCursor(CursorHandle cursor)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.cursors.find(cursor);
    // The pointer leads into the object the map owns, so it is valid only until destroyCursor is
    // called for this handle.
    return it == s.cursors.end() ? nullptr : &it->second->record;
}

int liveCursorCount()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<int>(s.cursors.size());
}
} // namespace Platform
