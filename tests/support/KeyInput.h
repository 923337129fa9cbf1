#pragma once

// Key events as the window system sends them, delivered to the platform
// layer; the input service sees them at its next frame.

#include "platform/Window.h"

#include <SDL.h>

namespace Fixtures
{
inline void sendKey(SDL_Scancode scancode, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    Platform::processEvent(event);
}

// Down, then up.
inline void sendKeyPress(SDL_Scancode scancode)
{
    sendKey(scancode, true);
    sendKey(scancode, false);
}
} // namespace Fixtures
