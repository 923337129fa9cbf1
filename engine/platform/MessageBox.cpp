/*
 * Shows a message box through SDL, with standard error as the fallback when no display is usable
 * or SDL reports a failure. messageBox looks at the recording switch first: while it is on, boxes
 * go into s_boxes and neither SDL nor standard error is touched. s_mutex guards the switch and the
 * list, while canShowDialogs looks only at SDL's state and the environment.
 */
#include "platform/MessageBox.h"

#include "platform/DialogSignals.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Platform
{
namespace
{
std::mutex s_mutex;
bool s_recorded = false;
std::vector<RecordedMessageBox> s_boxes;

const char* kindName(MessageBoxKind kind)
{
    switch (kind)
    {
    case MessageBoxKind::Information:
        return "Information";
    case MessageBoxKind::Warning:
        return "Warning";
    case MessageBoxKind::Error:
        return "Error";
    }
    return "Message";
}

Uint32 sdlFlags(MessageBoxKind kind)
{
    switch (kind)
    {
    case MessageBoxKind::Information:
        return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxKind::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxKind::Error:
        return SDL_MESSAGEBOX_ERROR;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

void writeToStderr(const std::string& text, const std::string& caption, MessageBoxKind kind)
{
    std::fprintf(stderr, "[%s] %s: %s\n", kindName(kind), caption.c_str(), text.c_str());
    std::fflush(stderr);
}
} // namespace

namespace
{
bool isHeadlessDriver(const char* driver)
{
    // A null name counts as not headless, so an unset SDL_VIDEODRIVER leaves the decision to the
    // display variables.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
} // namespace

bool canShowDialogs()
{
    // Once video is running, the driver in use decides; the environment is only a forecast for the
    // time before that.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return !isHeadlessDriver(SDL_GetCurrentVideoDriver());
    if (isHeadlessDriver(std::getenv("SDL_VIDEODRIVER")))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

void messageBox(const std::string& text, const std::string& caption, MessageBoxKind kind)
{
    {
        // The lock ends with this block, before the modal box opens. Held longer, it would block
        // other threads' calls until the user closes the box.
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_recorded)
        {
            s_boxes.push_back(RecordedMessageBox{text, caption, kind});
            return;
        }
    }
    const DialogSignalScope signals;
    // No parent window: the box must show even when the game window is
    // hidden or was never created.
    if (!canShowDialogs() || SDL_ShowSimpleMessageBox(sdlFlags(kind), caption.c_str(), text.c_str(), nullptr) != 0)
        writeToStderr(text, caption, kind);
}

void setMessageBoxesRecorded(bool on)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_recorded = on;
}

const std::vector<RecordedMessageBox>& recordedMessageBoxes()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_boxes;
}

void clearRecordedMessageBoxes()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_boxes.clear();
}
} // namespace Platform
