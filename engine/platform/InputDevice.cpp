// Buffered keyboard and mouse devices fed from the window system's events.

#include "platform/InputDevice.h"

#include "platform/Clock.h"
#include "platform/DikCodes.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace Platform
{
// Turns SDL window events into keyboard and mouse devices in the style of DirectInput. Each device
// registers an event observer on construction. From then on onEvent() keeps the current key or
// button state, and while the device is acquired it also queues timed records and sums up mouse
// movement. Callers choose the cooperative level and buffer size first, then acquire, then read
// either the queued records or the present state. When its window loses focus, a foreground device
// drops out of the acquired state and must be acquired again. A replaceable factory decides
// whether callers get this device or another one.
iInputDevice::~iInputDevice() = default;

// Maps an SDL scancode, which names a physical key position, to its DIK code. The result is 0 for
// a key without a counterpart, and onEvent() ignores such keys.
uint8_t dikFromScancode(int scancode)
{
    // Both numberings run 1 to 9 without a gap, so the offset carries over: SDL_SCANCODE_3 is two
    // past SDL_SCANCODE_1 and gives DIK_1 + 2, which is DIK_3.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint8_t>(DIK_1 + (scancode - SDL_SCANCODE_1));
    // The run stops at F10 because the DIK codes of F11 and F12 do not follow on from it; the
    // switch below handles those two.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return static_cast<uint8_t>(DIK_F1 + (scancode - SDL_SCANCODE_F1));
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F15)
        return static_cast<uint8_t>(DIK_F13 + (scancode - SDL_SCANCODE_F13));
    switch (scancode)
    {
    case SDL_SCANCODE_ESCAPE: return DIK_ESCAPE;
    case SDL_SCANCODE_0: return DIK_0;
    case SDL_SCANCODE_MINUS: return DIK_MINUS;
    case SDL_SCANCODE_EQUALS: return DIK_EQUALS;
    case SDL_SCANCODE_BACKSPACE: return DIK_BACK;
    case SDL_SCANCODE_TAB: return DIK_TAB;
    case SDL_SCANCODE_Q: return DIK_Q;
    case SDL_SCANCODE_W: return DIK_W;
    case SDL_SCANCODE_E: return DIK_E;
    case SDL_SCANCODE_R: return DIK_R;
    case SDL_SCANCODE_T: return DIK_T;
    case SDL_SCANCODE_Y: return DIK_Y;
    case SDL_SCANCODE_U: return DIK_U;
    case SDL_SCANCODE_I: return DIK_I;
    case SDL_SCANCODE_O: return DIK_O;
    case SDL_SCANCODE_P: return DIK_P;
    case SDL_SCANCODE_LEFTBRACKET: return DIK_LBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return DIK_RBRACKET;
    case SDL_SCANCODE_RETURN: return DIK_RETURN;
    case SDL_SCANCODE_LCTRL: return DIK_LCONTROL;
    case SDL_SCANCODE_A: return DIK_A;
    case SDL_SCANCODE_S: return DIK_S;
    case SDL_SCANCODE_D: return DIK_D;
    case SDL_SCANCODE_F: return DIK_F;
    case SDL_SCANCODE_G: return DIK_G;
    case SDL_SCANCODE_H: return DIK_H;
    case SDL_SCANCODE_J: return DIK_J;
    case SDL_SCANCODE_K: return DIK_K;
    case SDL_SCANCODE_L: return DIK_L;
    case SDL_SCANCODE_SEMICOLON: return DIK_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return DIK_APOSTROPHE;
    case SDL_SCANCODE_GRAVE: return DIK_GRAVE;
    case SDL_SCANCODE_LSHIFT: return DIK_LSHIFT;
    case SDL_SCANCODE_BACKSLASH: return DIK_BACKSLASH;
    // The ISO key left of Enter sits where the US backslash is.
    case SDL_SCANCODE_NONUSHASH: return DIK_BACKSLASH;
    case SDL_SCANCODE_Z: return DIK_Z;
    case SDL_SCANCODE_X: return DIK_X;
    case SDL_SCANCODE_C: return DIK_C;
    case SDL_SCANCODE_V: return DIK_V;
    case SDL_SCANCODE_B: return DIK_B;
    case SDL_SCANCODE_N: return DIK_N;
    case SDL_SCANCODE_M: return DIK_M;
    case SDL_SCANCODE_COMMA: return DIK_COMMA;
    case SDL_SCANCODE_PERIOD: return DIK_PERIOD;
    case SDL_SCANCODE_SLASH: return DIK_SLASH;
    case SDL_SCANCODE_RSHIFT: return DIK_RSHIFT;
    case SDL_SCANCODE_KP_MULTIPLY: return DIK_MULTIPLY;
    case SDL_SCANCODE_LALT: return DIK_LMENU;
    case SDL_SCANCODE_SPACE: return DIK_SPACE;
    case SDL_SCANCODE_CAPSLOCK: return DIK_CAPITAL;
    case SDL_SCANCODE_NUMLOCKCLEAR: return DIK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return DIK_SCROLL;
    case SDL_SCANCODE_KP_7: return DIK_NUMPAD7;
    case SDL_SCANCODE_KP_8: return DIK_NUMPAD8;
    case SDL_SCANCODE_KP_9: return DIK_NUMPAD9;
    case SDL_SCANCODE_KP_MINUS: return DIK_SUBTRACT;
    case SDL_SCANCODE_KP_4: return DIK_NUMPAD4;
    case SDL_SCANCODE_KP_5: return DIK_NUMPAD5;
    case SDL_SCANCODE_KP_6: return DIK_NUMPAD6;
    case SDL_SCANCODE_KP_PLUS: return DIK_ADD;
    case SDL_SCANCODE_KP_1: return DIK_NUMPAD1;
    case SDL_SCANCODE_KP_2: return DIK_NUMPAD2;
    case SDL_SCANCODE_KP_3: return DIK_NUMPAD3;
    case SDL_SCANCODE_KP_0: return DIK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return DIK_DECIMAL;
    case SDL_SCANCODE_NONUSBACKSLASH: return DIK_OEM_102;
    case SDL_SCANCODE_F11: return DIK_F11;
    case SDL_SCANCODE_F12: return DIK_F12;
    case SDL_SCANCODE_INTERNATIONAL2: return DIK_KANA;
    case SDL_SCANCODE_INTERNATIONAL1: return DIK_ABNT_C1;
    case SDL_SCANCODE_INTERNATIONAL4: return DIK_CONVERT;
    case SDL_SCANCODE_INTERNATIONAL5: return DIK_NOCONVERT;
    case SDL_SCANCODE_INTERNATIONAL3: return DIK_YEN;
    case SDL_SCANCODE_KP_EQUALS: return DIK_NUMPADEQUALS;
    case SDL_SCANCODE_AUDIOPREV: return DIK_PREVTRACK;
    case SDL_SCANCODE_AUDIONEXT: return DIK_NEXTTRACK;
    case SDL_SCANCODE_KP_ENTER: return DIK_NUMPADENTER;
    case SDL_SCANCODE_RCTRL: return DIK_RCONTROL;
    // Two scancodes share one DIK code here, so the mapping cannot be reversed one to one.
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_AUDIOMUTE: return DIK_MUTE;
    case SDL_SCANCODE_CALCULATOR: return DIK_CALCULATOR;
    case SDL_SCANCODE_AUDIOPLAY: return DIK_PLAYPAUSE;
    case SDL_SCANCODE_AUDIOSTOP: return DIK_MEDIASTOP;
    case SDL_SCANCODE_VOLUMEDOWN: return DIK_VOLUMEDOWN;
    case SDL_SCANCODE_VOLUMEUP: return DIK_VOLUMEUP;
    case SDL_SCANCODE_AC_HOME: return DIK_WEBHOME;
    case SDL_SCANCODE_KP_COMMA: return DIK_NUMPADCOMMA;
    case SDL_SCANCODE_KP_DIVIDE: return DIK_DIVIDE;
    case SDL_SCANCODE_PRINTSCREEN:
    case SDL_SCANCODE_SYSREQ: return DIK_SYSRQ;
    case SDL_SCANCODE_RALT: return DIK_RMENU;
    case SDL_SCANCODE_PAUSE: return DIK_PAUSE;
    case SDL_SCANCODE_HOME: return DIK_HOME;
    case SDL_SCANCODE_UP: return DIK_UP;
    case SDL_SCANCODE_PAGEUP: return DIK_PRIOR;
    case SDL_SCANCODE_LEFT: return DIK_LEFT;
    case SDL_SCANCODE_RIGHT: return DIK_RIGHT;
    case SDL_SCANCODE_END: return DIK_END;
    case SDL_SCANCODE_DOWN: return DIK_DOWN;
    case SDL_SCANCODE_PAGEDOWN: return DIK_NEXT;
    case SDL_SCANCODE_INSERT: return DIK_INSERT;
    case SDL_SCANCODE_DELETE: return DIK_DELETE;
    case SDL_SCANCODE_LGUI: return DIK_LWIN;
    case SDL_SCANCODE_RGUI: return DIK_RWIN;
    case SDL_SCANCODE_APPLICATION: return DIK_APPS;
    case SDL_SCANCODE_POWER: return DIK_POWER;
    case SDL_SCANCODE_SLEEP: return DIK_SLEEP;
    case SDL_SCANCODE_AC_SEARCH: return DIK_WEBSEARCH;
    case SDL_SCANCODE_AC_BOOKMARKS: return DIK_WEBFAVORITES;
    case SDL_SCANCODE_AC_REFRESH: return DIK_WEBREFRESH;
    case SDL_SCANCODE_AC_STOP: return DIK_WEBSTOP;
    case SDL_SCANCODE_AC_FORWARD: return DIK_WEBFORWARD;
    case SDL_SCANCODE_AC_BACK: return DIK_WEBBACK;
    case SDL_SCANCODE_COMPUTER: return DIK_MYCOMPUTER;
    case SDL_SCANCODE_MAIL: return DIK_MAIL;
    case SDL_SCANCODE_MEDIASELECT: return DIK_MEDIASELECT;
    default: return 0;
    }
}

// Gives the button's index in m_buttons, or -1 for a button that has no slot. SDL numbers the
// middle button before the right one, while the index order here is left, right, middle, hence the
// explicit cases.
int mouseButtonFromSDL(int sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default:
        // X1, X2 and any further buttons follow in order.
        if (sdlButton >= SDL_BUTTON_X1 && sdlButton <= 8)
            return sdlButton - 1;
        // Buttons 4 to 8 became indices 3 to 7 above. Anything past 8 would run off the
        // eight-entry button array, so it is refused here.
        return -1;
    }
}

namespace
{
// Shared by all event devices, so records from the keyboard and the mouse can be put in one common
// order even when their time stamps are equal. The first record gets 1.
uint32_t s_sequence = 0;

// A device fed from the window events it observes.
class EventInputDevice final : public iInputDevice
{
public:
    explicit EventInputDevice(InputDeviceKind kind) : m_kind(kind)
    {
        // The observer captures this, so the device must stay at one address and be unregistered
        // before it goes away; the destructor does that. Events arrive from here on, even before
        // acquire().
        m_observer = addEventObserver([this](const SDL_Event& event) { onEvent(event); });
    }

    ~EventInputDevice() override { removeEventObserver(m_observer); }

    InputDeviceKind getKind() const override { return m_kind; }

    int32_t setCooperativeLevel(WindowHandle window, uint32_t flags) override
    {
        // The window and flags are fixed while acquired, because loseFocus() relies on the ones
        // acquire() was checked against.
        if (m_acquired)
            return DX::DIERR_ACQUIRED;
        // Exactly one of each pair.
        if (((flags & DISCL_EXCLUSIVE) != 0) == ((flags & DISCL_NONEXCLUSIVE) != 0) ||
            ((flags & DISCL_FOREGROUND) != 0) == ((flags & DISCL_BACKGROUND) != 0))
            return DX::E_INVALIDARG;
        // Foreground access depends on a window's focus, in acquire() and again in loseFocus(), so
        // it cannot work without a window.
        if ((flags & DISCL_FOREGROUND) != 0 && window == nullptr)
            return DX::E_INVALIDARG;
        m_window = window;
        m_flags = flags;
        return DI_OK;
    }

    int32_t setBufferSize(uint32_t records) override
    {
        if (m_acquired)
            return DX::DIERR_ACQUIRED;
        m_capacity = records;
        return DI_OK;
    }

    int32_t acquire() override
    {
        if (m_acquired)
            return DI_NOEFFECT;
        // With no cooperative level set the flags are 0, and the device is acquired whatever
        // window has the focus.
        if ((m_flags & DISCL_FOREGROUND) != 0 && !isWindowFocused(m_window))
            return DX::DIERR_OTHERAPPHASPRIO;
        m_acquired = true;
        m_lost = false;
        // Records and movement start afresh, but m_keys and m_buttons are left alone: they are
        // followed while unacquired too, so a key already held down shows in the first state read.
        m_records.clear();
        m_overflow = false;
        m_motion = MouseState{};
        return DI_OK;
    }

    int32_t unacquire() override
    {
        if (!m_acquired)
            return DI_NOEFFECT;
        m_acquired = false;
        m_lost = false;
        m_records.clear();
        m_overflow = false;
        return DI_OK;
    }

    bool isAcquired() const override { return m_acquired; }

    // On entry count is the most records the caller will take, on return the number taken, oldest
    // first. With 5 queued and count 2, two are handed out and three stay for the next call. A
    // null records pointer discards them instead of copying.
    int32_t getDeviceData(InputRecord* records, uint32_t& count) override
    {
        const uint32_t wanted = count;
        // Cleared before the readable() check, so a failing call reports no records.
        count = 0;
        if (int32_t result = readable(); result != DI_OK)
            return result;
        const size_t taken = std::min<size_t>(wanted, m_records.size());
        if (records != nullptr)
            std::copy_n(m_records.begin(), taken, records);
        m_records.erase(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(taken));
        count = static_cast<uint32_t>(taken);
        // Overflow is reported once, together with the records that did fit; the caller should
        // still use those count records.
        if (m_overflow)
        {
            m_overflow = false;
            return DI_BUFFEROVERFLOW;
        }
        return DI_OK;
    }

    int32_t getKeyboardState(uint8_t* keys) override
    {
        if (m_kind != InputDeviceKind::Keyboard || keys == nullptr)
            return DX::E_INVALIDARG;
        if (int32_t result = readable(); result != DI_OK)
            return result;
        // Copies 256 bytes, one per DIK code, with 0x80 for a key that is down. The caller's array
        // must be that large.
        std::memcpy(keys, m_keys, sizeof(m_keys));
        return DI_OK;
    }

    int32_t getMouseState(MouseState& state) override
    {
        if (m_kind != InputDeviceKind::Mouse)
            return DX::E_INVALIDARG;
        if (int32_t result = readable(); result != DI_OK)
            return result;
        // m_motion carries only the movement; its button bytes are never filled, so the real ones
        // are copied in from m_buttons afterwards.
        state = m_motion;
        std::memcpy(state.buttons, m_buttons, sizeof(m_buttons));
        // Movement is relative to the previous read.
        m_motion = MouseState{};
        return DI_OK;
    }

private:
    // DI_OK when the device can be read; otherwise the loss is reported once,
    // then "not acquired".
    int32_t readable()
    {
        if (m_acquired)
            return DI_OK;
        if (m_lost)
        {
            // Only loseFocus() sets this flag. Whichever read comes first uses up the report, and
            // later reads get "not acquired" until acquire() succeeds.
            m_lost = false;
            return DX::DIERR_INPUTLOST;
        }
        return DX::DIERR_NOTACQUIRED;
    }

    bool isOwnWindow(uint32_t sdlWindowId) const
    {
        // Injected events (the null back end) carry no real window id.
        auto* sdlWindow = static_cast<SDL_Window*>(getSDLWindow(m_window));
        // Without an SDL window behind the handle, every focus loss counts as this device's own.
        return sdlWindow == nullptr || SDL_GetWindowID(sdlWindow) == sdlWindowId;
    }

    void push(uint32_t offset, bool down)
    {
        if (!m_acquired)
            return;
        // With a capacity of 2, a third unread change is dropped and flagged. The state arrays
        // were already updated by onEvent(), so state reads stay correct.
        if (m_records.size() >= m_capacity)
        {
            // Like a full hardware buffer: newer events are lost.
            m_overflow = true;
            return;
        }
        InputRecord record;
        record.offset = offset;
        record.data = down ? 0x80u : 0u;
        record.timeStamp = timeGetTime();
        record.sequence = ++s_sequence;
        m_records.push_back(record);
    }

    void loseFocus()
    {
        // Nothing stays held in a window that no longer gets the releases.
        std::memset(m_keys, 0, sizeof(m_keys));
        std::memset(m_buttons, 0, sizeof(m_buttons));
        // A background device, or one not acquired, only has its held state cleared. An acquired
        // foreground device goes on to lose its acquisition and everything unread.
        if ((m_flags & DISCL_FOREGROUND) == 0 || !m_acquired)
            return;
        m_acquired = false;
        m_lost = true;
        m_records.clear();
        m_overflow = false;
        m_motion = MouseState{};
    }

    void onEvent(const SDL_Event& event)
    {
        switch (event.type)
        {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && isOwnWindow(event.window.windowID))
                loseFocus();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            if (m_kind != InputDeviceKind::Keyboard)
                break;
            const uint8_t code = dikFromScancode(event.key.keysym.scancode);
            if (code == 0)
                break;
            const bool down = event.type == SDL_KEYDOWN;
            // Updated whether or not the device is acquired; push() does its own check. The code
            // is a byte, so it cannot leave the 256-entry array.
            m_keys[code] = down ? 0x80 : 0;
            // Held keys repeat as text, not as key events.
            if (!event.key.repeat)
                push(code, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            if (m_kind != InputDeviceKind::Mouse)
                break;
            const int button = mouseButtonFromSDL(event.button.button);
            if (button < 0)
                break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            m_buttons[button] = down ? 0x80 : 0;
            // Only buttons make mouse records. Movement and wheel go into m_motion and are seen
            // through getMouseState() alone.
            push(DIMOFS_BUTTON0 + static_cast<uint32_t>(button), down);
            break;
        }
        case SDL_MOUSEMOTION:
            // Movement is a sum since the last read, so whatever happens while unacquired must not
            // be added.
            if (m_kind == InputDeviceKind::Mouse && m_acquired)
            {
                m_motion.x += event.motion.xrel;
                m_motion.y += event.motion.yrel;
            }
            break;
        case SDL_MOUSEWHEEL:
            if (m_kind == InputDeviceKind::Mouse && m_acquired)
            {
                // The fractional value is preferred so that smooth wheels are not rounded to whole
                // notches; the integer one serves when the fraction is 0.
                float notches = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
                // A flipped event has its sign reversed by the system's scroll setting; negating
                // it restores the wheel's physical direction.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                    notches = -notches;
                // One notch is 120 units, as Windows counts it, so half a notch adds 60.
                m_motion.z += static_cast<int32_t>(std::lround(notches * 120.0f));
            }
            break;
        default:
            break;
        }
    }

    InputDeviceKind m_kind;
    int m_observer = 0;
    WindowHandle m_window = nullptr;
    uint32_t m_flags = 0;
    // Stays 0 until setBufferSize() is called, and then no record is stored: each change only
    // raises the overflow flag.
    uint32_t m_capacity = 0;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_overflow = false;
    std::deque<InputRecord> m_records;
    uint8_t m_keys[256] = {};
    uint8_t m_buttons[8] = {};
    MouseState m_motion;
};

InputDeviceFactory s_factory;
} // namespace

// The built-in device is a plain new that nothing here keeps track of, so it belongs to the
// caller.
iInputDevice* createInputDevice(InputDeviceKind kind)
{
    if (s_factory)
        return s_factory(kind);
    return new EventInputDevice(kind);
}

// Affects only devices created afterwards. An empty factory brings back the built-in event device.
void setInputDeviceFactory(InputDeviceFactory factory)
{
    s_factory = std::move(factory);
}
} // namespace Platform
