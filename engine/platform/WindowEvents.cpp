// Translation of SDL events into window messages.

#include "platform/Window.h"

#include "platform/WinConst.h"
#include "platform/WindowInternal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Platform
{
using Detail::WindowObject;

namespace
{
// Mouse buttons held, as MK_ flags, kept from the translated button events so
// injected events give the same result as real ones.
uint32_t s_buttonsHeld = 0;

// The modifiers and the key of the last key event. Text arrives after the key
// that typed it, so this is the state it was typed in (the state SDL reports
// once the whole batch is read may already be a later one).
uint16_t s_keyModifiers = 0;
// Lets isSystemText compare the typed character with the one the key gives by itself.
int32_t s_keySym = 0;

// Alt has no MK_ flag and is therefore left out; either Shift or either Ctrl key sets its flag.
uint32_t modifierFlags(uint16_t mod)
{
    uint32_t flags = 0;
    if (mod & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

// Used for motion events, which carry their own button state; button and wheel messages use
// s_buttonsHeld instead.
uint32_t buttonFlagsFromSdlState(uint32_t state)
{
    uint32_t flags = 0;
    if (state & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (state & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (state & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    if (state & SDL_BUTTON_X1MASK)
        flags |= MK_XBUTTON1;
    if (state & SDL_BUTTON_X2MASK)
        flags |= MK_XBUTTON2;
    return flags;
}

// Bit 24 of a key's lparam separates keys that share a virtual key. Both Enter keys give
// VK_RETURN, but only the keypad one is extended; Home and keypad 7 without Num Lock both give
// VK_HOME, but only Home is.
bool isExtendedKey(int scancode)
{
    switch (scancode)
    {
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_PRINTSCREEN:
        return true;
    default:
        return false;
    }
}

// The character a key produces by itself: Backspace, Tab, Enter and Escape
// never arrive as text input, yet text fields expect them as characters.
uint32_t controlCharacter(uint32_t vk)
{
    // A result of 0 tells translateKey that no character message is to follow the key.
    switch (vk)
    {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

void post(WindowObject* window, uint32_t message, uint32_t wparam, int32_t lparam)
{
    // A null window is allowed: the message is queued with a null handle, and dispatchMessage
    // passes it to defWindowProc.
    postMessage(window, message, wparam, lparam);
}

// Appends the UTF-16 code units of UTF-8 text; ill-formed bytes become U+FFFD.
void appendUtf16(const char* text, std::u16string& out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s)
    {
        uint32_t cp = 0xFFFD;
        int extra = 0;
        const unsigned char c = *s;
        // The lead byte gives the length and the first bits. C0 and C1 are refused because they
        // could only start an overlong form, and F5 and up because they lie beyond U+10FFFF.
        if (c < 0x80)
            cp = c;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
        {
            cp = c & 0x1F;
            extra = 1;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            cp = c & 0x0F;
            extra = 2;
        }
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
        {
            cp = c & 0x07;
            extra = 3;
        }
        else
        {
            // Just this one byte is skipped, so decoding picks up again at the next byte.
            out.push_back(0xFFFD);
            ++s;
            continue;
        }
        ++s;
        bool ok = true;
        for (int i = 0; i < extra; ++i)
        {
            // The offending byte is not consumed and is read again as the start of the next
            // character: E2 82 41 gives U+FFFD and then 'A'. The closing zero also fails this
            // test, so a cut sequence cannot run past the end of the text.
            if ((*s & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*s & 0x3F);
            ++s;
        }
        // The smallest code point that needs each length, indexed by the count of continuation
        // bytes. E0 80 AF decodes to 0x2F, which is below 0x800, and so becomes U+FFFD. Values in
        // the surrogate range are refused as well.
        const uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        if (cp >= 0x10000)
        {
            // Splits the remaining 20 bits into two halves of ten. U+1F600 becomes 0xF600, whose
            // upper part 0x3D gives D83D and whose lower part 0x200 gives DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(cp));
    }
}

void translateKey(const SDL_KeyboardEvent& key, bool down)
{
    WindowObject* window = Detail::windowForSdlId(key.windowID);
    const uint16_t mod = key.keysym.mod;
    // Recorded before the early return below, because a key without a virtual key can still
    // produce text, and translateText needs the state that belongs to it.
    s_keyModifiers = mod;
    s_keySym = key.keysym.sym;
    const uint32_t vk = virtualKeyFromSDL(key.keysym.scancode, key.keysym.sym, mod);
    if (vk == 0)
        return;
    const bool alt = (mod & KMOD_ALT) != 0;
    // Decides with alt which message family is used. Alt+F4 goes out as WM_SYSKEYDOWN, while
    // Ctrl+Alt with a letter stays WM_KEYDOWN. When Alt is released and no longer among the
    // modifiers, the release is a plain WM_KEYUP.
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // Alt chords (but not Ctrl+Alt, which types characters on many layouts),
    // Alt itself and F10 are system keys.
    const bool system = (alt && !ctrl) || (down && vk == VK_MENU) || (vk == VK_F10 && !ctrl);
    // The count stays 1 for held keys too, since each repeat is a message of its own. Pressing
    // Alt+F4 gives 0x20000001, and releasing the Left arrow gives 0xC1000001.
    uint32_t lparam = 1; // repeat count
    if (isExtendedKey(key.keysym.scancode))
        lparam |= KF_EXTENDED_BIT;
    if (alt)
        lparam |= KF_ALTDOWN_BIT;
    // A release always follows a press, so it carries this bit as well as an automatic repeat
    // does.
    if (!down || key.repeat)
        lparam |= KF_REPEAT_BIT; // the key was down before
    if (!down)
        lparam |= KF_UP_BIT;
    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    post(window, message, vk, static_cast<int32_t>(lparam));
    // The character is queued right behind its key message and with the same lparam. Repeats count
    // as down, so holding Backspace keeps sending character 8.
    if (down)
    {
        if (const uint32_t ch = controlCharacter(vk))
            post(window, (alt && !ctrl) ? WM_SYSCHAR : WM_CHAR, ch, static_cast<int32_t>(lparam));
    }
}

// Lower case of an ASCII letter; anything else as it is.
char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// Whether text typed with these modifiers is an Alt chord (a system character)
// rather than a character to type. SDL reports AltGr as the right Alt key: a
// character typed with the right Alt alone that differs from what the key
// types by itself came from the AltGr level of the layout ('@', '{', the euro
// sign...) and is typed text, as Ctrl+Alt is.
bool isSystemText(uint16_t mod, const std::u16string& units)
{
    // Ctrl together with Alt, or the mode modifier, means a layout level that types characters, so
    // such text is never a system character.
    if (!(mod & KMOD_ALT) || (mod & KMOD_CTRL) || (mod & KMOD_MODE))
        return false;
    // The left Alt settles it alone; what follows concerns the right Alt by itself.
    if (mod & KMOD_LALT)
        return true;
    // Right Alt+Q giving 'q' is the key's own character and so a chord; giving '@' it is typed
    // text. The range check comes before the cast because SDL key codes without a character have
    // bit 30 set and would be cut to an unrelated 16-bit value. Lower-casing makes a shifted 'Q'
    // match too.
    const bool ownCharacter = units.size() == 1 && s_keySym > 0 && s_keySym < 0x10000 &&
                              asciiLower(units[0]) == asciiLower(static_cast<char16_t>(s_keySym));
    return ownCharacter;
}

void translateText(const SDL_TextInputEvent& text)
{
    WindowObject* window = Detail::windowForSdlId(text.windowID);
    // Taken from the last key event, so translateKey must have seen the key before its text
    // arrives here.
    const uint16_t mod = s_keyModifiers;
    std::u16string units;
    appendUtf16(text.text, units);
    const bool system = isSystemText(mod, units);
    // The Alt bit is set even for AltGr text sent as WM_CHAR; the message number, not this bit,
    // tells a chord from typing.
    const int32_t lparam = static_cast<int32_t>(1u | ((mod & KMOD_ALT) ? KF_ALTDOWN_BIT : 0u));
    for (char16_t unit : units)
    {
        if (unit < 0x20 || unit == 0x7F)
            continue; // control characters come from the key events
        post(window, system ? WM_SYSCHAR : WM_CHAR, unit, lparam);
    }
}

void translateWindowEvent(const SDL_WindowEvent& event)
{
    WindowObject* window = Detail::windowForSdlId(event.windowID);
    // The cases below write into the window, so unlike key and mouse events nothing is posted
    // without one. These state changes apply at once, while the messages wait in the queue, so
    // isWindowFocused can be ahead of what a procedure has been told.
    if (!window)
        return;
    switch (event.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        post(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The stored width and height are left alone, so the Null back end still reports the size
        // from before minimizing.
        window->minimized = true;
        post(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    {
        window->minimized = false;
        int width = 0, height = 0;
        // These events carry no size of their own, so it is asked for. A size change may be
        // reported by SDL as well, and a receiver must cope with two WM_SIZE messages of the same
        // size.
        getClientSize(window, width, height);
        post(window, WM_SIZE, event.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
             makeLParam(width, height));
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Keeps getClientSize right on the Null back end, which reads these fields.
        window->width = event.data1;
        window->height = event.data2;
        // The renderer follows the window's size; a maximised window says so.
        post(window, WM_SIZE,
             window->sdlWindow != nullptr && (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0
                 ? SIZE_MAXIMIZED
                 : SIZE_RESTORED,
             makeLParam(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        window->focused = true;
        // Gaining the focus announces the program first and then the window; losing it goes the
        // other way round. The high word carries the minimized flag, so activating a minimized
        // window gives 0x00010001.
        post(window, WM_ACTIVATEAPP, 1, 0);
        post(window, WM_ACTIVATE, makeWParam(WA_ACTIVE, window->minimized ? 1 : 0), 0);
        break;
    case SDL_WINDOWEVENT_ENTER:
        // No message goes with this; isPointerInWindow reads the flag.
        window->pointerInside = true;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        window->pointerInside = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        window->focused = false;
        post(window, WM_ACTIVATE, makeWParam(WA_INACTIVE, window->minimized ? 1 : 0), 0);
        post(window, WM_ACTIVATEAPP, 0, 0);
        break;
    default:
        break;
    }
}

void translateMouseButton(const SDL_MouseButtonEvent& button, bool down)
{
    WindowObject* window = Detail::windowForSdlId(button.windowID);
    uint32_t message = 0;
    uint32_t flag = 0;
    uint32_t xbutton = 0;
    switch (button.button)
    {
    case SDL_BUTTON_LEFT:
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        flag = MK_LBUTTON;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        flag = MK_RBUTTON;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        flag = MK_MBUTTON;
        break;
    case SDL_BUTTON_X1:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        flag = MK_XBUTTON1;
        xbutton = XBUTTON1;
        break;
    case SDL_BUTTON_X2:
        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
        flag = MK_XBUTTON2;
        xbutton = XBUTTON2;
        break;
    // Other buttons leave before the held flags are touched, so they change no state and post
    // nothing.
    default:
        return;
    }
    // Updated before wparam is built, so a press includes its own button and a release does not:
    // with Shift held the left button gives 0x0005 down and 0x0004 up. This is kept even when no
    // window matches.
    if (down)
        s_buttonsHeld |= flag;
    else
        s_buttonsHeld &= ~flag;
    if (window)
    {
        window->cursorX = button.x;
        window->cursorY = button.y;
    }
    // The window class asks for no double clicks: a second click is a plain
    // button-down again.
    const uint32_t wparam = makeWParam(s_buttonsHeld | modifierFlags(static_cast<uint16_t>(SDL_GetModState())), xbutton);
    // Coordinates are packed as signed 16-bit halves, to be read back with xFromLParam and
    // yFromLParam.
    post(window, message, wparam, makeLParam(button.x, button.y));
}

void translateMouseMotion(const SDL_MouseMotionEvent& motion)
{
    WindowObject* window = Detail::windowForSdlId(motion.windowID);
    if (window)
    {
        window->cursorX = motion.x;
        window->cursorY = motion.y;
    }
    // SDL motion events have no modifier field, so Shift and Ctrl come from SDL's current keyboard
    // state.
    const uint32_t wparam =
        buttonFlagsFromSdlState(motion.state) | modifierFlags(static_cast<uint16_t>(SDL_GetModState()));
    post(window, WM_MOUSEMOVE, wparam, makeLParam(motion.x, motion.y));
}

void translateMouseWheel(const SDL_MouseWheelEvent& wheel)
{
    WindowObject* window = Detail::windowForSdlId(wheel.windowID);
    // The fractional amount wins when there is one; events that leave it at 0 fall back to whole
    // notches.
    float notches = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<float>(wheel.y);
    // With the flipped direction SDL reports the opposite sign, so it is turned back to keep
    // positive meaning away from the user.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    // A quarter notch gives 30 and a full one towards the user -120. Movement that rounds to 0 is
    // dropped, and so is a purely horizontal scroll, as only the vertical amount is read.
    long delta = std::lround(notches * WHEEL_DELTA);
    if (delta == 0)
        return;
    // The amount has to fit a signed 16-bit half. Without the limit, 300 notches, or 36000, would
    // read back as -29536 and scroll the wrong way.
    delta = std::clamp(delta, -32768L, 32767L);
    const uint32_t keys = s_buttonsHeld | modifierFlags(static_cast<uint16_t>(SDL_GetModState()));
    post(window, WM_MOUSEWHEEL, makeWParam(keys, static_cast<uint32_t>(delta) & 0xFFFFu),
         makeLParam(wheel.mouseX, wheel.mouseY));
}
} // namespace

uint32_t virtualKeyFromSDL(int scancode, int32_t keycode, uint16_t modifiers)
{
    // Letters follow the layout (as virtual keys do), when the layout has them.
    if (keycode >= 'a' && keycode <= 'z')
        return static_cast<uint32_t>(keycode - 'a') + VK_A;
    // Reached when the layout gives no Latin letter, such as a Cyrillic one; the position on a US
    // keyboard then names the key, so shortcuts still work.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint32_t>(scancode - SDL_SCANCODE_A) + VK_A;
    // SDL numbers this row from 1 to 9 with 0 last, so 0 is left to the switch below. Key 3 gives
    // 2 + 0x30 + 1 = 0x33.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint32_t>(scancode - SDL_SCANCODE_1) + VK_0 + 1;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<uint32_t>(scancode - SDL_SCANCODE_F1) + VK_F1;
    // SDL keeps F13 to F24 in a separate run from F1 to F12, while the virtual keys continue
    // without a gap.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return static_cast<uint32_t>(scancode - SDL_SCANCODE_F13) + VK_F13;
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
    {
        // In the order of keypad 1 to 9: keypad 7 has index 6 and gives VK_HOME, or 0x61 + 6 =
        // VK_NUMPAD7 with Num Lock on.
        static const uint32_t navigation[9] = {VK_END,  VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
                                               VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
        const int index = scancode - SDL_SCANCODE_KP_1;
        return numLock ? VK_NUMPAD1 + static_cast<uint32_t>(index) : navigation[index];
    }
    // The remaining keys go by position alone. Where several share a code, translateKey can tell
    // them apart only if isExtendedKey lists one of them.
    switch (scancode)
    {
    case SDL_SCANCODE_0: return VK_0;
    case SDL_SCANCODE_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    // On ISO keyboards this key takes the place of the US backslash key, hence the shared code.
    case SDL_SCANCODE_NONUSHASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_LCTRL:
    // Right Ctrl and right Alt differ from the left ones by the extended bit; the two Shift keys
    // give identical messages.
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_AUDIOMUTE: return VK_VOLUME_MUTE;
    case SDL_SCANCODE_VOLUMEUP: return VK_VOLUME_UP;
    case SDL_SCANCODE_VOLUMEDOWN: return VK_VOLUME_DOWN;
    case SDL_SCANCODE_AUDIONEXT: return VK_MEDIA_NEXT_TRACK;
    case SDL_SCANCODE_AUDIOPREV: return VK_MEDIA_PREV_TRACK;
    case SDL_SCANCODE_AUDIOSTOP: return VK_MEDIA_STOP;
    case SDL_SCANCODE_AUDIOPLAY: return VK_MEDIA_PLAY_PAUSE;
    case SDL_SCANCODE_SLEEP: return VK_SLEEP;
    // The 0 makes translateKey post nothing for the key.
    default: return 0;
    }
}

void processEvent(const SDL_Event& event)
{
    // Observers run before the translation and for every event type, including those the switch
    // ignores, so they see the raw event before any message made from it is queued.
    Detail::notifyObservers(event);
    switch (event.type)
    {
    case SDL_QUIT:
        // A request to end the program (a signal, or the session ending):
        // the main window is asked to close, like its close button would.
        if (WindowHandle window = mainWindow())
            postMessage(window, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key, event.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        // Relies on the key event having been processed first, as the text event itself has no
        // modifiers.
        translateText(event.text);
        break;
    case SDL_MOUSEMOTION:
        translateMouseMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translateMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        translateMouseWheel(event.wheel);
        break;
    default:
        break;
    }
}
} // namespace Platform
