#pragma once

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/Vector2.h"
#include "core/WString.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

class cComponent;

namespace Platform
{
class iInputDevice;
}

// Control index of the input bindings: every key and mouse button has one
// index for releasing and one for pressing; the last three are the mouse axes,
// which only listeners receive.
enum eControl : uint32_t
{
    CONTROL_KEY_RELEASED = 0,     // + key code (platform/DikCodes.h), 0-255
    CONTROL_KEY_PRESSED = 256,    // + key code, 256-511
    CONTROL_MOUSE_RELEASED = 512, // + button (0 primary, 1 secondary, 2 middle), 512-519
    CONTROL_MOUSE_PRESSED = 520,  // + button, 520-527
    CONTROL_MOUSE_X = 528,
    CONTROL_MOUSE_Y = 529,
    CONTROL_MOUSE_WHEEL = 530,
    CONTROL_COUNT = 531,
};

constexpr eControl keyReleased(uint8_t keyCode) { return static_cast<eControl>(CONTROL_KEY_RELEASED + keyCode); }
constexpr eControl keyPressed(uint8_t keyCode) { return static_cast<eControl>(CONTROL_KEY_PRESSED + keyCode); }
constexpr eControl mouseReleased(int button) { return static_cast<eControl>(CONTROL_MOUSE_RELEASED + (button & 7)); }
constexpr eControl mousePressed(int button) { return static_cast<eControl>(CONTROL_MOUSE_PRESSED + (button & 7)); }

// A binding's function: called with its user pointer when its control fires.
using InputCallback = void (*)(cComponent* user);
// A listener: the axis (CONTROL_MOUSE_X, _Y or _WHEEL), the movement of this
// frame (pixels; the wheel in 120ths of a notch) and the user pointer.
using InputListener = void (*)(eControl control, int32_t movement, cComponent* user);
// The character receiver: one UTF-16 code unit and the user pointer.
using CaptureCallback = void (*)(char16_t unit, cComponent* user);

// Keyboard and mouse, read once per frame and turned into calls: bindings per
// control index (run in event order after the frame's input has been read),
// listeners for mouse movement and the wheel, one character receiver, key
// states, key names and the cursor in logical coordinates.
class TK_API iInput : public cSingleton<iInput>
{
public:
    virtual ~iInput();

    // Null callbacks are ignored. A binding is unique per control.
    virtual void bind(eControl control, InputCallback callback, cComponent* user) = 0;
    // Also drops the binding's calls still pending in the current dispatch.
    virtual void unbind(eControl control, InputCallback callback, cComponent* user) = 0;
    virtual void unbindControl(eControl control) = 0;
    virtual void unbindAll() = 0;
    // Sets the mouse device up again and acquires it.
    virtual void initDevices() = 0;
    // Makes this pair the character receiver, replacing any other.
    virtual void setCapture(CaptureCallback callback, cComponent* user) = 0;
    // Clears the capture when this pair holds it.
    virtual void releaseCapture(CaptureCallback callback, cComponent* user) = 0;
    virtual void addListener(InputListener callback, cComponent* user) = 0;
    virtual void removeListener(InputListener callback, cComponent* user) = 0;
    // A typed character from the window; queued for the next update (at most
    // 1024 per frame, further ones are dropped).
    virtual void pushChar(char16_t unit) = 0;
    // Once per frame: characters to the capture, listeners, then bindings.
    virtual void update() = 0;
    // Drops queued characters and everything the devices buffered.
    virtual void flush() = 0;
    // The key (key code) is held now; the state is read once per frame.
    virtual bool isKeyDown(int keyCode) = 0;
    // Display name of a key code; empty for codes without one.
    virtual WString getKeyName(int keyCode) = 0;
    virtual bool isCaptured() = 0;
    // Logical coordinates; (-1000000, -1000000) while input is disabled.
    virtual Vector2 getCursorPos() = 0;
    // A one-frame flag: hovered controls raise it, the game's cursor reads
    // and clears it.
    virtual void setCursorState(bool state) = 0;
    virtual bool getCursorState() = 0;
    virtual void enableInput() = 0;
    virtual void disableInput() = 0;
    virtual void disableMouseInput() = 0;
    virtual void enableMouseInput() = 0;
    // Nothing to apply: the game's cursor settings take effect by themselves.
    virtual void applyCursorSettings() = 0;
    // The application gained or lost the focus, or the display mode changed:
    // confines the cursor to the picture in full screen, releases it otherwise.
    virtual void onActivateApp() = 0;
};

class TK_API cInput : public iInput
{
public:
    // hwnd: the game window; hinstance: the program's resources (unused).
    cInput(void* hwnd, void* hinstance);
    cInput(const cInput&) = delete;
    cInput& operator=(const cInput&) = delete;
    ~cInput() override;

    void bind(eControl control, InputCallback callback, cComponent* user) override;
    void unbind(eControl control, InputCallback callback, cComponent* user) override;
    void unbindControl(eControl control) override;
    void unbindAll() override;
    void initDevices() override;
    void setCapture(CaptureCallback callback, cComponent* user) override;
    void releaseCapture(CaptureCallback callback, cComponent* user) override;
    void addListener(InputListener callback, cComponent* user) override;
    void removeListener(InputListener callback, cComponent* user) override;
    void pushChar(char16_t unit) override;
    void update() override;
    void flush() override;
    bool isKeyDown(int keyCode) override;
    WString getKeyName(int keyCode) override;
    bool isCaptured() override;
    Vector2 getCursorPos() override;
    void setCursorState(bool state) override;
    bool getCursorState() override;
    void enableInput() override;
    void disableInput() override;
    void disableMouseInput() override;
    void enableMouseInput() override;
    void applyCursorSettings() override;
    void onActivateApp() override;
    // Whether the program is the active one: the engine that owns this input
    // tells it on every change; an input without an engine counts as active.
    void setAppActive(bool active) { m_app_active = active; }

    static constexpr uint32_t BUFFER_RECORDS = 1024;
    static constexpr size_t CHAR_QUEUE_SIZE = 1024;

    // The keyboard layout asked for by "Config/language.ini" (shared by all
    // input objects): whether it is used, and its identifier.
    static bool isLayoutUsed();
    static const WString& getLayoutName();

private:
    struct Binding
    {
        eControl control;
        InputCallback callback;
        cComponent* user;
        bool operator<(const Binding& other) const;
        bool operator==(const Binding& other) const;
    };
    struct Listener
    {
        InputListener callback;
        cComponent* user;
        bool operator<(const Listener& other) const;
    };
    // A call waiting in the dispatch; the serial tells a front entry from an
    // equal one queued later.
    struct Pending
    {
        Binding binding;
        uint64_t serial;
    };

    void queueBindings(eControl control);
    void readKeyboard();
    void readMouse();
    void dispatch();
    void reacquire(Platform::iInputDevice* device);
    void logNotice(const WString& text);

    void* m_hwnd = nullptr;
    bool m_app_active = true;
    Platform::iInputDevice* m_keyboard = nullptr;
    Platform::iInputDevice* m_mouse = nullptr;
    std::vector<char16_t> m_chars;
    std::set<Binding> m_bindings[CONTROL_COUNT];
    std::set<Listener> m_listeners;
    std::list<Pending> m_pending;
    uint64_t m_next_serial = 0;
    CaptureCallback m_capture = nullptr;
    cComponent* m_capture_user = nullptr;
    uint8_t m_keys[256] = {};
    bool m_keys_read = false;
    std::map<int, WString> m_key_names;
    Vector2 m_cursor;
    bool m_cursor_state = false;
    bool m_input_enabled = true;
    bool m_mouse_enabled = true;
};
