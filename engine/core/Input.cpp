#include "core/Input.h"

#include "core/Convert.h"
#include "core/IniFiles.h"
#include "core/LogManager.h"
#include "core/PictureMapping.h"
#include "core/Point2.h"
#include "core/Settings.h"
#include "core/UIni.h"
#include "platform/InputDevice.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Whether the mouse is to be acquired now. The cursor follows the pointer
// while the window has the focus or the pointer is over it: a plain X
// session or a kiosk has no window manager to give the focus, and the window
// would otherwise see only clicks. Past the window's edge without the focus
// the mouse belongs to the other windows.
bool mouseWanted(void* window)
{
    return window == nullptr || Platform::isWindowFocused(window) || Platform::isPointerInWindow(window);
}

// The keyboard layout named in "Config/language.ini", shared by every input
// object of the process. The window system's own layout drives text input
// here, so the layout is read, reported and remembered, not switched.
struct LayoutState
{
    int users = 0;
    bool use = false;
    WString name = u"00000409";
    WString chosen; // the layout in use while "use" is set
};
LayoutState s_layout;

const char16_t* const LANGUAGE_FILE = u"Config/language.ini";

void writeLog(int level, const WString& text)
{
    if (iLogManager* logs = iLogManager::getInstance())
        logs->getLog(u"game")->write(level, text);
}

void loadLayout()
{
    iIniFiles* files = iIniFiles::getInstance();
    if (files == nullptr)
        return;
    files->load(LANGUAGE_FILE, 0);
    if (iUIni* ini = files->getUIni(LANGUAGE_FILE)) {
        WString name = ini->get(u"Localization", u"Language");
        if (!name.empty())
            s_layout.name = name;
        Utils::fromWString(s_layout.use, ini->get(u"Localization", u"use"));
    }
    files->release(LANGUAGE_FILE);
    if (s_layout.use) {
        s_layout.chosen = s_layout.name;
        writeLog(LOG_NOTICE, u"  keyboard layout " + s_layout.name +
                                 u" requested; typed text follows the system's layout");
    }
}

void unloadLayout()
{
    if (s_layout.use)
        writeLog(LOG_NOTICE, u"  keyboard layout " + s_layout.chosen + u" released");
    s_layout = LayoutState{};
}

const struct
{
    int code;
    const char16_t* name;
} KEY_NAMES[] = {
    {1, u"Esc"}, {2, u"1"}, {3, u"2"}, {4, u"3"}, {5, u"4"}, {6, u"5"}, {7, u"6"}, {8, u"7"}, {9, u"8"},
    {10, u"9"}, {11, u"0"}, {12, u"-"}, {13, u"="}, {14, u"Back"}, {15, u"Tab"}, {16, u"Q"}, {17, u"W"},
    {18, u"E"}, {19, u"R"}, {20, u"T"}, {21, u"Y"}, {22, u"U"}, {23, u"I"}, {24, u"O"}, {25, u"P"},
    {26, u"["}, {27, u"]"}, {28, u"Enter"}, {29, u"L Ctr"}, {30, u"A"}, {31, u"S"}, {32, u"D"}, {33, u"F"},
    {34, u"G"}, {35, u"H"}, {36, u"J"}, {37, u"K"}, {38, u"L"}, {39, u";"}, {40, u"'"}, {41, u"`"},
    {42, u"L Shift"}, {43, u"\\"}, {44, u"Z"}, {45, u"X"}, {46, u"C"}, {47, u"V"}, {48, u"B"}, {49, u"N"},
    {50, u"M"}, {51, u","}, {52, u"."}, {53, u"/"}, {54, u"R Shift"}, {55, u"*"}, {56, u"L Menu"},
    {57, u"Space"}, {58, u"Caps Lock"}, {59, u"F1"}, {60, u"F2"}, {61, u"F3"}, {62, u"F4"}, {63, u"F5"},
    {64, u"F6"}, {65, u"F7"}, {66, u"F8"}, {67, u"F9"}, {68, u"F10"}, {69, u"Num Lock"}, {70, u"Scrol"},
    {71, u"NumPad 7"}, {72, u"NumPad 8"}, {73, u"NumPad 9"}, {74, u"NumPad -"}, {75, u"NumPad 4"},
    {76, u"NumPad 5"}, {77, u"NumPad 6"}, {78, u"NumPad +"}, {79, u"NumPad 1"}, {80, u"NumPad 2"},
    {81, u"NumPad 3"}, {82, u"NumPad 0"}, {83, u"NumPad ."}, {86, u"OEM_102"}, {87, u"F11"}, {88, u"F12"},
    {100, u"F13"}, {101, u"F14"}, {102, u"F15"}, {112, u"KANA"}, {115, u"Abnt C1"}, {121, u"Convert"},
    {123, u"No Convert"}, {125, u"Yen"}, {126, u"Abnt C2"}, {141, u"NumPad ="}, {144, u"Pre Vtrack"},
    {145, u"At"}, {146, u"Colon"}, {147, u"Underline"}, {148, u"Kanji"}, {149, u"Stop"}, {150, u"Ax"},
    {151, u"Unlabeled"}, {153, u"Next Track"}, {156, u"NumPad Enter"}, {157, u"R Ctr"}, {160, u"Mute"},
    {161, u"Calculator"}, {162, u"PlayPause"}, {164, u"MediaStop"}, {174, u"Volume Down"}, {176, u"Volume Up"},
    {178, u"Webhome"}, {179, u"NumPad ."}, {181, u"NumPad /"}, {183, u"SYSRQ"}, {184, u"R Alt"},
    {197, u"Pause"}, {199, u"Home"}, {200, u"Up"}, {201, u"PgUp"}, {203, u"Left"}, {205, u"Right"},
    {207, u"End"}, {208, u"Down"}, {209, u"PgDn"}, {210, u"Insert"}, {211, u"Delete"}, {219, u"L Win"},
    {220, u"R Win"}, {221, u"Menu"}, {222, u"Power"}, {223, u"Sleep"}, {227, u"Wake"}, {229, u"WebSearch"},
    {230, u"WebFavorites"}, {231, u"WebRefresh"}, {232, u"WebStop"}, {233, u"WebForward"}, {234, u"WebBack"},
    {235, u"MyComputer"}, {236, u"Mail"}, {237, u"MediaSelect"},
};

template <class F>
uintptr_t address(F* function)
{
    return reinterpret_cast<uintptr_t>(function);
}

// The game's logical size: the renderer's, or the window's client area when
// there is no renderer (the picture is then drawn unscaled).
bool logicalSize(void* hwnd, int& width, int& height)
{
    if (const iPictureMapping* picture = iPictureMapping::getInstance()) {
        width = static_cast<int>(picture->getWidth());
        height = static_cast<int>(picture->getHeight());
        return true;
    }
    Platform::getClientSize(hwnd, width, height);
    return width > 0 && height > 0;
}

// A client point of the window to logical coordinates.
Vector2 clientToLogical(int x, int y)
{
    if (const iPictureMapping* picture = iPictureMapping::getInstance()) {
        Point2 logical = picture->screenToClient(Point2(x, y));
        return Vector2(static_cast<float>(logical.x), static_cast<float>(logical.y));
    }
    return Vector2(static_cast<float>(x), static_cast<float>(y));
}

// The picture's area inside the back buffer (the letterbox offset on every
// side), as a rectangle of the window's client area. The renderer maps the
// logical corners, so a back buffer scaled into the window is covered too.
void pictureRect(void* hwnd, int& left, int& top, int& right, int& bottom)
{
    const iPictureMapping* picture = iPictureMapping::getInstance();
    if (picture == nullptr) {
        left = top = 0;
        Platform::getClientSize(hwnd, right, bottom);
        return;
    }
    const Point2 topLeft = picture->clientToScreen(Vector2(0.0f, 0.0f));
    const Point2 bottomRight = picture->clientToScreen(
        Vector2(static_cast<float>(picture->getWidth()), static_cast<float>(picture->getHeight())));
    left = topLeft.x;
    top = topLeft.y;
    right = bottomRight.x;
    bottom = bottomRight.y;
}
} // namespace

iInput::~iInput() = default;

bool cInput::Binding::operator<(const Binding& other) const
{
    if (control != other.control)
        return control < other.control;
    if (callback != other.callback)
        return address(callback) < address(other.callback);
    return reinterpret_cast<uintptr_t>(user) < reinterpret_cast<uintptr_t>(other.user);
}

bool cInput::Binding::operator==(const Binding& other) const
{
    return control == other.control && callback == other.callback && user == other.user;
}

bool cInput::Listener::operator<(const Listener& other) const
{
    if (callback != other.callback)
        return address(callback) < address(other.callback);
    return reinterpret_cast<uintptr_t>(user) < reinterpret_cast<uintptr_t>(other.user);
}

bool cInput::isLayoutUsed()
{
    return s_layout.use;
}

const WString& cInput::getLayoutName()
{
    return s_layout.name;
}

void cInput::logNotice(const WString& text)
{
    writeLog(LOG_NOTICE, text);
}

cInput::cInput(void* hwnd, void* /*hinstance*/) : m_hwnd(hwnd)
{
    m_chars.reserve(CHAR_QUEUE_SIZE);

    if (s_layout.users == 0)
        loadLayout();
    ++s_layout.users;

    logNotice(u"  prepare key names");
    for (const auto& entry : KEY_NAMES)
        m_key_names[entry.code] = entry.name;

    logNotice(u"  unbind controls");
    unbindAll();

    logNotice(u"  create DirectInput device");
    // Devices are made one by one below; there is no shared device object.

    using namespace Platform;
    logNotice(u"  init keyboard");
    m_keyboard = createInputDevice(InputDeviceKind::Keyboard);
    if (m_keyboard != nullptr) {
        // Results are not checked: a device that cannot be set up reports
        // errors on read, and reads acquire it again.
        m_keyboard->setCooperativeLevel(m_hwnd, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE);
        m_keyboard->setBufferSize(BUFFER_RECORDS);
    } else {
        writeLog(LOG_WARNING, u"  no keyboard device");
    }

    logNotice(u"  init mouse");
    m_mouse = createInputDevice(InputDeviceKind::Mouse);
    if (m_mouse != nullptr) {
        // The mouse is acquired and let go here, by mouseWanted, not by the
        // focus alone.
        m_mouse->setCooperativeLevel(m_hwnd, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE);
        m_mouse->setBufferSize(BUFFER_RECORDS);
    } else {
        writeLog(LOG_WARNING, u"  no mouse device");
    }
    onActivateApp();

    logNotice(u"  set mouse params");
    int width = 0, height = 0;
    if (logicalSize(m_hwnd, width, height))
        m_cursor = Vector2(static_cast<float>(width / 2), static_cast<float>(height / 2));

    logNotice(u"  release DirectInput device");
}

cInput::~cInput()
{
    logNotice(u"  release keyboard");
    delete m_keyboard;
    m_keyboard = nullptr;
    logNotice(u"  release mouse");
    delete m_mouse;
    m_mouse = nullptr;

    if (--s_layout.users == 0)
        unloadLayout();

    m_chars.clear();
    for (auto& set : m_bindings)
        set.clear();
    m_listeners.clear();
    m_pending.clear();
    m_key_names.clear();
}

// --- bindings --------------------------------------------------------------

void cInput::bind(eControl control, InputCallback callback, cComponent* user)
{
    if (callback == nullptr || control >= CONTROL_COUNT)
        return;
    m_bindings[control].insert(Binding{control, callback, user});
}

void cInput::unbind(eControl control, InputCallback callback, cComponent* user)
{
    if (callback == nullptr || control >= CONTROL_COUNT)
        return;
    const Binding binding{control, callback, user};
    m_bindings[control].erase(binding);
    m_pending.remove_if([&](const Pending& p) { return p.binding == binding; });
}

void cInput::unbindControl(eControl control)
{
    if (control >= CONTROL_COUNT)
        return;
    m_bindings[control].clear();
    m_pending.remove_if([&](const Pending& p) { return p.binding.control == control; });
}

void cInput::unbindAll()
{
    for (auto& set : m_bindings)
        set.clear();
    m_pending.clear();
}

void cInput::addListener(InputListener callback, cComponent* user)
{
    if (callback != nullptr)
        m_listeners.insert(Listener{callback, user});
}

void cInput::removeListener(InputListener callback, cComponent* user)
{
    m_listeners.erase(Listener{callback, user});
}

// --- characters ------------------------------------------------------------

void cInput::setCapture(CaptureCallback callback, cComponent* user)
{
    m_capture = callback;
    m_capture_user = user;
}

void cInput::releaseCapture(CaptureCallback callback, cComponent* user)
{
    if (m_capture == callback && m_capture_user == user) {
        m_capture = nullptr;
        m_capture_user = nullptr;
    }
}

bool cInput::isCaptured()
{
    return m_capture != nullptr;
}

void cInput::pushChar(char16_t unit)
{
    if (m_chars.size() < CHAR_QUEUE_SIZE)
        m_chars.push_back(unit);
}

// --- devices ---------------------------------------------------------------

void cInput::initDevices()
{
    if (m_mouse == nullptr)
        return;
    using namespace Platform;
    m_mouse->unacquire();
    m_mouse->setCooperativeLevel(m_hwnd, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE);
    m_mouse->setBufferSize(BUFFER_RECORDS);
    if (mouseWanted(m_hwnd))
        m_mouse->acquire();
}

void cInput::reacquire(Platform::iInputDevice* device)
{
    // Fails while the window has no focus; the next read tries again.
    device->acquire();
}

void cInput::flush()
{
    m_chars.clear();
    for (Platform::iInputDevice* device : {m_keyboard, m_mouse}) {
        if (device != nullptr) {
            uint32_t count = Platform::INPUT_INFINITE;
            device->getDeviceData(nullptr, count);
        }
    }
}

bool cInput::isKeyDown(int keyCode)
{
    if (keyCode < 0 || keyCode > 255)
        return false;
    if (!m_keys_read) {
        std::memset(m_keys, 0, sizeof(m_keys));
        if (m_keyboard != nullptr && DX::failed(m_keyboard->getKeyboardState(m_keys)))
            std::memset(m_keys, 0, sizeof(m_keys));
        m_keys_read = true;
    }
    return (m_keys[keyCode] & 0x80) != 0;
}

WString cInput::getKeyName(int keyCode)
{
    auto it = m_key_names.find(keyCode);
    return it == m_key_names.end() ? WString() : it->second;
}

// --- cursor and switches ---------------------------------------------------

Vector2 cInput::getCursorPos()
{
    if (!m_input_enabled)
        return Vector2(-1000000.0f, -1000000.0f);
    return m_cursor;
}

void cInput::setCursorState(bool state)
{
    m_cursor_state = state;
}

bool cInput::getCursorState()
{
    return m_cursor_state;
}

void cInput::enableInput()
{
    m_input_enabled = true;
}

void cInput::disableInput()
{
    m_input_enabled = false;
}

void cInput::disableMouseInput()
{
    m_mouse_enabled = false;
}

void cInput::enableMouseInput()
{
    m_mouse_enabled = true;
}

void cInput::applyCursorSettings() {}

void cInput::onActivateApp()
{
    bool fullscreen = true;
    if (iSettings* settings = iSettings::getInstance())
        Utils::fromWString(fullscreen, settings->get(u"Graphics", u"fullscreen"));
    if (fullscreen && m_app_active) {
        int left = 0, top = 0, right = 0, bottom = 0;
        pictureRect(m_hwnd, left, top, right, bottom);
        Platform::clipCursor(m_hwnd, true, left, top, right, bottom);
    } else {
        Platform::clipCursor(m_hwnd, false);
    }
}

// --- the frame -------------------------------------------------------------

void cInput::queueBindings(eControl control)
{
    if (control >= CONTROL_COUNT)
        return;
    for (const Binding& binding : m_bindings[control])
        m_pending.push_back(Pending{binding, m_next_serial++});
}

void cInput::readKeyboard()
{
    if (m_keyboard == nullptr)
        return;
    Platform::InputRecord records[BUFFER_RECORDS];
    uint32_t count = BUFFER_RECORDS;
    const int32_t result = m_keyboard->getDeviceData(records, count);
    if (result == DX::DIERR_INPUTLOST || result == DX::DIERR_NOTACQUIRED) {
        reacquire(m_keyboard);
        return;
    }
    if (DX::failed(result))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t code = records[i].offset & 0xFFu;
        queueBindings(static_cast<eControl>(code + ((records[i].data & 0x80u) != 0 ? CONTROL_KEY_PRESSED : 0u)));
    }
}

void cInput::readMouse()
{
    if (m_mouse == nullptr)
        return;
    using namespace Platform;

    if (!mouseWanted(m_hwnd)) {
        // Clicks of before are dropped with the device.
        m_mouse->unacquire();
        return;
    }
    if (!m_mouse->isAcquired()) {
        // Taken again: this frame reports nothing, as after a focus loss.
        m_mouse->acquire();
        return;
    }

    InputRecord records[BUFFER_RECORDS];
    uint32_t count = BUFFER_RECORDS;
    const int32_t result = m_mouse->getDeviceData(records, count);
    if (result == DX::DIERR_INPUTLOST || result == DX::DIERR_NOTACQUIRED) {
        reacquire(m_mouse);
    } else if (DX::succeeded(result)) {
        for (uint32_t i = 0; i < count; ++i) {
            const InputRecord& record = records[i];
            if (record.offset < DIMOFS_BUTTON0 || record.offset > DIMOFS_BUTTON7)
                continue;
            // The window system already reports the user's primary button as
            // button 0, swapped or not.
            const uint32_t button = record.offset - DIMOFS_BUTTON0;
            queueBindings(static_cast<eControl>(
                ((record.data & 0x80u) != 0 ? CONTROL_MOUSE_PRESSED : CONTROL_MOUSE_RELEASED) + button));
        }
    }

    MouseState state;
    const int32_t stateResult = m_mouse->getMouseState(state);
    if (stateResult == DX::DIERR_INPUTLOST || stateResult == DX::DIERR_NOTACQUIRED) {
        // Losing the focus is ordinary: acquire again and skip this frame.
        reacquire(m_mouse);
        return;
    }
    if (DX::failed(stateResult))
        return;

    int x = 0, y = 0;
    if (getCursorPosition(m_hwnd, x, y))
        m_cursor = clientToLogical(x, y);

    const std::set<Listener> listeners = m_listeners;
    for (const Listener& listener : listeners) {
        if (state.x != 0)
            listener.callback(CONTROL_MOUSE_X, state.x, listener.user);
        if (state.y != 0)
            listener.callback(CONTROL_MOUSE_Y, state.y, listener.user);
        if (state.z != 0)
            listener.callback(CONTROL_MOUSE_WHEEL, state.z, listener.user);
    }
}

void cInput::dispatch()
{
    while (!m_pending.empty()) {
        const Pending front = m_pending.front();
        front.binding.callback(front.binding.user);
        if (m_pending.empty())
            break;
        // A callback that unbinds changes the queue; only a front entry that
        // is still the one just called is done with.
        if (m_pending.front().serial == front.serial)
            m_pending.pop_front();
    }
}

void cInput::update()
{
    m_pending.clear();

    if (!m_input_enabled)
        flush();

    // Characters go to the capture first, in typing order. Characters typed
    // while the capture runs wait for the next frame.
    std::vector<char16_t> chars;
    chars.swap(m_chars);
    m_chars.reserve(CHAR_QUEUE_SIZE);
    for (char16_t unit : chars) {
        if (m_capture == nullptr)
            break;
        m_capture(unit, m_capture_user);
    }

    readKeyboard();

    if (m_mouse_enabled) {
        readMouse();
    } else if (m_mouse != nullptr) {
        // Clicks and movement made while the mouse is off are dropped, not
        // delivered once it is on again.
        uint32_t count = Platform::INPUT_INFINITE;
        m_mouse->getDeviceData(nullptr, count);
        Platform::MouseState discarded;
        m_mouse->getMouseState(discarded);
    }

    dispatch();

    m_pending.clear();
    m_keys_read = false;
}
