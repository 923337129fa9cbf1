#pragma once

#include "base/DXErrors.h"
#include "base/Export.h"
#include "platform/Window.h"

#include <cstdint>
#include <functional>

namespace Platform
{
// Buffered keyboard and mouse devices. Each device collects the events of its
// kind (fed from the window system's events in pump order) into a buffer of
// records while it is acquired, and answers immediate-state queries.
//
// Acquisition follows the classic foreground rules:
//  - a device set to DISCL_FOREGROUND can be acquired only while its window
//    has the focus (acquire answers DIERR_OTHERAPPHASPRIO otherwise);
//  - when the window loses the focus an acquired device drops its buffer and
//    becomes unacquired; its next read reports DIERR_INPUTLOST once, later
//    reads DIERR_NOTACQUIRED, until acquire succeeds again;
//  - nothing is collected while the device is not acquired.
enum class InputDeviceKind
{
    Keyboard,
    Mouse,
};

// Cooperative-level flags.
inline constexpr uint32_t DISCL_EXCLUSIVE = 0x01;
inline constexpr uint32_t DISCL_NONEXCLUSIVE = 0x02;
inline constexpr uint32_t DISCL_FOREGROUND = 0x04;
inline constexpr uint32_t DISCL_BACKGROUND = 0x08;

// Read results besides the error codes of core/DXErrors.h.
inline constexpr int32_t DI_OK = DX::S_OK;
// The read succeeded, but records were dropped since the last read because
// the buffer was full.
inline constexpr int32_t DI_BUFFEROVERFLOW = DX::S_FALSE;
// Acquire on an acquired device.
inline constexpr int32_t DI_NOEFFECT = DX::S_FALSE;

// Record offsets of the mouse: the buttons 0-7 (0 primary, 1 secondary,
// 2 middle) are at 12..19, as in the mouse state record with eight buttons.
inline constexpr uint32_t DIMOFS_X = 0;
inline constexpr uint32_t DIMOFS_Y = 4;
inline constexpr uint32_t DIMOFS_Z = 8;
inline constexpr uint32_t DIMOFS_BUTTON0 = 12;
inline constexpr uint32_t DIMOFS_BUTTON7 = 19;

// "As many as there are" for getDeviceData.
inline constexpr uint32_t INPUT_INFINITE = 0xFFFFFFFFu;

// One buffered event. Keyboard: offset is the key code (platform/DikCodes.h);
// mouse: offset is DIMOFS_BUTTON0 + button. data bit 7 set means pressed.
struct InputRecord
{
    uint32_t offset = 0;
    uint32_t data = 0;
    uint32_t timeStamp = 0; // milliseconds of the platform clock
    uint32_t sequence = 0;  // increases with every event of every device
};

// Immediate mouse state: movement along X, Y and the wheel since the previous
// state read (wheel in 120ths of a notch, positive away from the user), and
// the buttons held (bit 7).
struct MouseState
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t buttons[8] = {};
};

class TK_API iInputDevice
{
public:
    virtual ~iInputDevice();

    virtual InputDeviceKind getKind() const = 0;
    // DIERR_ACQUIRED while acquired.
    virtual int32_t setCooperativeLevel(WindowHandle window, uint32_t flags) = 0;
    // Room of the event buffer in records (0: no buffering). DIERR_ACQUIRED
    // while acquired.
    virtual int32_t setBufferSize(uint32_t records) = 0;
    virtual int32_t acquire() = 0;
    // DI_NOEFFECT when not acquired.
    virtual int32_t unacquire() = 0;
    virtual bool isAcquired() const = 0;

    // Takes up to count buffered records, oldest first, into records; with
    // records null they are discarded. count becomes the number taken.
    // DI_OK, DI_BUFFEROVERFLOW, DIERR_INPUTLOST or DIERR_NOTACQUIRED (count 0).
    virtual int32_t getDeviceData(InputRecord* records, uint32_t& count) = 0;
    // Keyboard: the 256 key bytes (bit 7: down). E_INVALIDARG on a mouse.
    virtual int32_t getKeyboardState(uint8_t* keys) = 0;
    // Mouse: see MouseState. E_INVALIDARG on a keyboard.
    virtual int32_t getMouseState(MouseState& state) = 0;
};

// Creates a device of that kind (null when none can be made). By default the
// devices are fed from the window events (Platform::processEvent and the
// pump), on either window back end.
TK_API iInputDevice* createInputDevice(InputDeviceKind kind);

// Replaces how devices are made (tests: a device that fails, or none at all);
// an empty factory restores the default.
using InputDeviceFactory = std::function<iInputDevice*(InputDeviceKind)>;
TK_API void setInputDeviceFactory(InputDeviceFactory factory);

// The mouse-button index (0 primary, 1 secondary, 2 middle, 3-7 extra) of an
// SDL button number; -1 for none. SDL already applies the user's swapped
// buttons, so the primary button is always 0.
TK_API int mouseButtonFromSDL(int sdlButton);
} // namespace Platform
