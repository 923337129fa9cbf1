/*
 * Supplies the numbers that window messages, their parameters, virtual keys, thread priorities and
 * message boxes are expressed in, plus constexpr helpers that pack and unpack the parameters. Many
 * parameters carry two 16-bit halves: makeWParam and makeLParam join them, and loWord, hiWord,
 * xFromLParam, yFromLParam and wheelDeltaFromWParam take them apart again. Packing keeps the low
 * 16 bits of each half, so a negative coordinate or wheel step comes back right only through the
 * readers that widen it with its sign. Nothing here holds state.
 */
#pragma once

#include <cstdint>

// Window-message, virtual-key and priority numbers. They keep their classic
// values because window procedures, the program's hook and stored settings
// all speak in them. Constants, not macros, so nothing leaks into other code.

// ---------------------------------------------------------------- messages
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
// The lparam packs the client width in the low half and the height in the high half, so 1024 x 768
// travels as 0x03000400.
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
// With a quit pending and the queue empty, peekMessage builds this one itself, with a null window
// and the exit code in wparam.
inline constexpr uint32_t WM_QUIT = 0x0012;
// The wparam is 1 when the program gains the focus and 0 when it loses it.
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
// The wparam holds one UTF-16 code unit, so a character above U+FFFF takes two messages, high
// surrogate first.
inline constexpr uint32_t WM_CHAR = 0x0102;
// Each system message lies 4 above its plain twin: 0x0100 and 0x0104, 0x0101 and 0x0105, 0x0102
// and 0x0106.
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCHAR = 0x0106;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
// Left, right and middle each take three numbers in the order down, up, double click; the side
// buttons start at 0x020B because the wheel sits between.
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
// Both side buttons share these messages, so a receiver must read the high word of wparam to learn
// which one changed.
inline constexpr uint32_t WM_XBUTTONDOWN = 0x020B;
inline constexpr uint32_t WM_XBUTTONUP = 0x020C;
inline constexpr uint32_t WM_XBUTTONDBLCLK = 0x020D;
inline constexpr uint32_t WM_USER = 0x0400;

// WM_SIZE wparam
inline constexpr uint32_t SIZE_RESTORED = 0;
// Posted with an lparam of 0 by the event translation, so a receiver must not take a new size from
// it.
inline constexpr uint32_t SIZE_MINIMIZED = 1;
inline constexpr uint32_t SIZE_MAXIMIZED = 2;

// WM_ACTIVATE low word of wparam (the high word is the minimized flag)
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;
inline constexpr uint32_t WA_CLICKACTIVE = 2;

// Mouse-message wparam: buttons and modifier keys held
inline constexpr uint32_t MK_LBUTTON = 0x0001;
// These are bits to be combined: the left button with Shift held gives 0x0005.
inline constexpr uint32_t MK_RBUTTON = 0x0002;
inline constexpr uint32_t MK_SHIFT = 0x0004;
inline constexpr uint32_t MK_CONTROL = 0x0008;
inline constexpr uint32_t MK_MBUTTON = 0x0010;
// A held flag for the low word, not to be mixed up with XBUTTON1 in the high word. Pressing the
// first side button alone gives a wparam of 0x00010020.
inline constexpr uint32_t MK_XBUTTON1 = 0x0020;
inline constexpr uint32_t MK_XBUTTON2 = 0x0040;
// WM_XBUTTON* high word of wparam
inline constexpr uint32_t XBUTTON1 = 0x0001;
inline constexpr uint32_t XBUTTON2 = 0x0002;
// One notch of the wheel (WM_MOUSEWHEEL high word of wparam, signed)
inline constexpr int WHEEL_DELTA = 120;

// Key-message lparam bits
inline constexpr uint32_t KF_EXTENDED_BIT = 1u << 24;
// The masks apply to the whole 32-bit lparam, not to its high word. A first press of a plain key
// has lparam 1 and its release 0xC0000001.
inline constexpr uint32_t KF_ALTDOWN_BIT = 1u << 29;
inline constexpr uint32_t KF_REPEAT_BIT = 1u << 30;
// This is the sign bit, so the lparam of a release is negative when read as int32_t; test it
// through the mask.
inline constexpr uint32_t KF_UP_BIT = 1u << 31;

// ---------------------------------------------------------------- virtual keys
inline constexpr uint32_t VK_LBUTTON = 0x01;
inline constexpr uint32_t VK_RBUTTON = 0x02;
inline constexpr uint32_t VK_CANCEL = 0x03;
inline constexpr uint32_t VK_MBUTTON = 0x04;
inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_CLEAR = 0x0C;
inline constexpr uint32_t VK_RETURN = 0x0D;
// virtualKeyFromSDL gives this code for both Shift keys, and does the same for Control and Alt;
// the sided codes from 0xA0 on are not among its results.
inline constexpr uint32_t VK_SHIFT = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU = 0x12; // Alt
inline constexpr uint32_t VK_PAUSE = 0x13;
inline constexpr uint32_t VK_CAPITAL = 0x14;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_PRIOR = 0x21; // Page Up
inline constexpr uint32_t VK_NEXT = 0x22;  // Page Down
inline constexpr uint32_t VK_END = 0x23;
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_SELECT = 0x29;
inline constexpr uint32_t VK_PRINT = 0x2A;
inline constexpr uint32_t VK_EXECUTE = 0x2B;
inline constexpr uint32_t VK_SNAPSHOT = 0x2C; // Print Screen
inline constexpr uint32_t VK_INSERT = 0x2D;
inline constexpr uint32_t VK_DELETE = 0x2E;
inline constexpr uint32_t VK_HELP = 0x2F;
// Digits '0'..'9' are 0x30..0x39 and letters 'A'..'Z' are 0x41..0x5A.
inline constexpr uint32_t VK_0 = 0x30;
inline constexpr uint32_t VK_A = 0x41;
inline constexpr uint32_t VK_LWIN = 0x5B;
inline constexpr uint32_t VK_RWIN = 0x5C;
inline constexpr uint32_t VK_APPS = 0x5D;
inline constexpr uint32_t VK_SLEEP = 0x5F;
inline constexpr uint32_t VK_NUMPAD0 = 0x60;
inline constexpr uint32_t VK_NUMPAD1 = 0x61;
inline constexpr uint32_t VK_NUMPAD2 = 0x62;
inline constexpr uint32_t VK_NUMPAD3 = 0x63;
inline constexpr uint32_t VK_NUMPAD4 = 0x64;
inline constexpr uint32_t VK_NUMPAD5 = 0x65;
inline constexpr uint32_t VK_NUMPAD6 = 0x66;
inline constexpr uint32_t VK_NUMPAD7 = 0x67;
inline constexpr uint32_t VK_NUMPAD8 = 0x68;
inline constexpr uint32_t VK_NUMPAD9 = 0x69;
inline constexpr uint32_t VK_MULTIPLY = 0x6A;
inline constexpr uint32_t VK_ADD = 0x6B;
inline constexpr uint32_t VK_SEPARATOR = 0x6C;
inline constexpr uint32_t VK_SUBTRACT = 0x6D;
inline constexpr uint32_t VK_DECIMAL = 0x6E;
inline constexpr uint32_t VK_DIVIDE = 0x6F;
inline constexpr uint32_t VK_F1 = 0x70;
inline constexpr uint32_t VK_F2 = 0x71;
inline constexpr uint32_t VK_F3 = 0x72;
inline constexpr uint32_t VK_F4 = 0x73;
inline constexpr uint32_t VK_F5 = 0x74;
inline constexpr uint32_t VK_F6 = 0x75;
inline constexpr uint32_t VK_F7 = 0x76;
inline constexpr uint32_t VK_F8 = 0x77;
inline constexpr uint32_t VK_F9 = 0x78;
inline constexpr uint32_t VK_F10 = 0x79;
inline constexpr uint32_t VK_F11 = 0x7A;
inline constexpr uint32_t VK_F12 = 0x7B;
inline constexpr uint32_t VK_F13 = 0x7C;
// F14 to F23 have no names here but fill the gap: 0x7C + 11 = 0x87.
inline constexpr uint32_t VK_F24 = 0x87;
inline constexpr uint32_t VK_NUMLOCK = 0x90;
inline constexpr uint32_t VK_SCROLL = 0x91;
inline constexpr uint32_t VK_LSHIFT = 0xA0;
inline constexpr uint32_t VK_RSHIFT = 0xA1;
inline constexpr uint32_t VK_LCONTROL = 0xA2;
inline constexpr uint32_t VK_RCONTROL = 0xA3;
inline constexpr uint32_t VK_LMENU = 0xA4;
inline constexpr uint32_t VK_RMENU = 0xA5;
inline constexpr uint32_t VK_VOLUME_MUTE = 0xAD;
inline constexpr uint32_t VK_VOLUME_DOWN = 0xAE;
inline constexpr uint32_t VK_VOLUME_UP = 0xAF;
inline constexpr uint32_t VK_MEDIA_NEXT_TRACK = 0xB0;
inline constexpr uint32_t VK_MEDIA_PREV_TRACK = 0xB1;
inline constexpr uint32_t VK_MEDIA_STOP = 0xB2;
inline constexpr uint32_t VK_MEDIA_PLAY_PAUSE = 0xB3;
// virtualKeyFromSDL picks the VK_OEM_ codes by key position, so on another layout the key may type
// a different character.
inline constexpr uint32_t VK_OEM_1 = 0xBA;      // ';:' on a US keyboard
inline constexpr uint32_t VK_OEM_PLUS = 0xBB;   // '=+'
inline constexpr uint32_t VK_OEM_COMMA = 0xBC;  // ',<'
inline constexpr uint32_t VK_OEM_MINUS = 0xBD;  // '-_'
inline constexpr uint32_t VK_OEM_PERIOD = 0xBE; // '.>'
inline constexpr uint32_t VK_OEM_2 = 0xBF;      // '/?'
inline constexpr uint32_t VK_OEM_3 = 0xC0;      // '`~'
inline constexpr uint32_t VK_OEM_4 = 0xDB;      // '[{'
inline constexpr uint32_t VK_OEM_5 = 0xDC;      // '\|'
inline constexpr uint32_t VK_OEM_6 = 0xDD;      // ']}'
inline constexpr uint32_t VK_OEM_7 = 0xDE;      // ''"'
inline constexpr uint32_t VK_OEM_102 = 0xE2;    // the extra key beside left Shift

// ---------------------------------------------------------------- thread priority
inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
// The five middle steps run from -2 to 2; one above this is 3, which has no name here.
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// ---------------------------------------------------------------- message boxes
inline constexpr uint32_t MB_OK = 0x00;
inline constexpr uint32_t MB_ICONERROR = 0x10;
// The icon is a value, not a set of bits: 0x30 contains the 0x10 of MB_ICONERROR, so compare the
// whole digit instead of testing one bit.
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;

namespace Platform
{
// Word packing of wparam/lparam.
constexpr uint32_t loWord(uint32_t value) { return value & 0xFFFFu; }
// The result is unsigned. A wheel step of -120 reads as 0xFF88 here and needs the int16_t cast of
// wheelDeltaFromWParam to become -120 again.
constexpr uint32_t hiWord(uint32_t value) { return (value >> 16) & 0xFFFFu; }
constexpr int32_t makeLParam(int lo, int hi)
{
    // The mask on lo matters for negative values, whose upper sign bits would otherwise overwrite
    // hi: lo -5 and hi 10 give 0x000AFFFB. Shifting as unsigned drops the upper bits of hi.
    return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFFu));
}
constexpr uint32_t makeWParam(uint32_t lo, uint32_t hi) { return (hi << 16) | (lo & 0xFFFFu); }
// Signed coordinates of a mouse message's lparam.
constexpr int xFromLParam(int32_t lparam) { return static_cast<int16_t>(static_cast<uint32_t>(lparam) & 0xFFFFu); }
constexpr int yFromLParam(int32_t lparam)
{
    // The int16_t cast restores the sign, as the pointer may be above or left of the client area:
    // 0xFFFB000A gives y = -5.
    return static_cast<int16_t>((static_cast<uint32_t>(lparam) >> 16) & 0xFFFFu);
}
// Signed wheel movement of a WM_MOUSEWHEEL wparam.
constexpr int wheelDeltaFromWParam(uint32_t wparam) { return static_cast<int16_t>(hiWord(wparam)); }
} // namespace Platform
