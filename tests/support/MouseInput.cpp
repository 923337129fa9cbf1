/*
 * Turns test calls into SDL mouse events for the platform layer, then has the input service
 * process them. Moves and button changes only send events; frame() dispatches the waiting messages
 * before updating the service, so that update can see them. The last cursor position is kept to
 * work out relative motion.
 */
#include "support/MouseInput.h"

#include "platform/Window.h"
#include "support/MemoryFiles.h"

#include <SDL.h>

namespace Fixtures
{
MouseInput::MouseInput(void* window)
{
    if (auto* files = dynamic_cast<MemoryFileManager*>(iFileManager::getInstance()))
        files->putUTF16(u"Config/language.ini", u"[Localization]\r\nuse=\"0\"\r\n");
    // Messages left by earlier activity must not reach the new service's first frame.
    Platform::clearMessageQueue();
    m_input = new cInput(window, nullptr);
    moveTo(0, 0);
    frame();
}

MouseInput::~MouseInput()
{
    delete m_input;
    Platform::clearMessageQueue();
}

void MouseInput::moveTo(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    // Taken before m_x and m_y change: going from (10, 5) to (25, 5) gives xrel 15, yrel 0.
    event.motion.xrel = x - m_x;
    event.motion.yrel = y - m_y;
    Platform::processEvent(event);
    m_x = x;
    m_y = y;
}

void MouseInput::button(bool down, int x, int y)
{
    // A button change at the current position sends no extra motion event.
    if (x != m_x || y != m_y)
        moveTo(x, y);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Platform::processEvent(event);
}

void MouseInput::press(int x, int y)
{
    button(true, x, y);
}

void MouseInput::release(int x, int y)
{
    button(false, x, y);
}

void MouseInput::frame()
{
    Platform::Message message;
    while (Platform::peekMessage(message))
        Platform::dispatchMessage(message);
    m_input->update();
}

void MouseInput::pressFrame(int x, int y)
{
    press(x, y);
    frame();
}

void MouseInput::releaseFrame(int x, int y)
{
    release(x, y);
    frame();
}

void MouseInput::moveFrame(int x, int y)
{
    moveTo(x, y);
    frame();
}
} // namespace Fixtures
