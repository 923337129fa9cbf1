/*
 * Gives keyboard keys fixed one-byte numbers as compile-time constants, and declares the function
 * that turns an SDL scan code into such a number. The main block is numbered by the place of a
 * key, row by row, and not by the order of the alphabet. Codes below 0x80 are the plain ones;
 * those above carry the extended bit and often pair with a plain key. No constant here is 0, which
 * leaves 0 free as the answer for a key without a code.
 */
#pragma once

#include "base/Export.h"

#include <cstdint>

// Keyboard key codes of the buffered input devices: the PC set-1 scan codes
// (extended keys with bit 7 set). Control indices, key-name tables and stored
// bindings all speak in these numbers, so they keep their classic values.
inline constexpr uint8_t DIK_ESCAPE = 0x01;
// Digit n from 1 to 9 has the code n + 1, so 5 is 0x06. The 0 follows the 9 at 0x0B, as on the
// keyboard, so arithmetic over the digits must treat it apart.
inline constexpr uint8_t DIK_1 = 0x02;
inline constexpr uint8_t DIK_2 = 0x03;
inline constexpr uint8_t DIK_3 = 0x04;
inline constexpr uint8_t DIK_4 = 0x05;
inline constexpr uint8_t DIK_5 = 0x06;
inline constexpr uint8_t DIK_6 = 0x07;
inline constexpr uint8_t DIK_7 = 0x08;
inline constexpr uint8_t DIK_8 = 0x09;
inline constexpr uint8_t DIK_9 = 0x0A;
inline constexpr uint8_t DIK_0 = 0x0B;
inline constexpr uint8_t DIK_MINUS = 0x0C;
inline constexpr uint8_t DIK_EQUALS = 0x0D;
inline constexpr uint8_t DIK_BACK = 0x0E;
inline constexpr uint8_t DIK_TAB = 0x0F;
// Letters run along the keyboard rows: Q to P is 0x10 to 0x19, A to L is 0x1E to 0x26, Z to M is
// 0x2C to 0x32. DIK_A + 1 is therefore DIK_S, not DIK_B.
inline constexpr uint8_t DIK_Q = 0x10;
inline constexpr uint8_t DIK_W = 0x11;
inline constexpr uint8_t DIK_E = 0x12;
inline constexpr uint8_t DIK_R = 0x13;
inline constexpr uint8_t DIK_T = 0x14;
inline constexpr uint8_t DIK_Y = 0x15;
inline constexpr uint8_t DIK_U = 0x16;
inline constexpr uint8_t DIK_I = 0x17;
inline constexpr uint8_t DIK_O = 0x18;
inline constexpr uint8_t DIK_P = 0x19;
inline constexpr uint8_t DIK_LBRACKET = 0x1A;
inline constexpr uint8_t DIK_RBRACKET = 0x1B;
inline constexpr uint8_t DIK_RETURN = 0x1C;
inline constexpr uint8_t DIK_LCONTROL = 0x1D;
inline constexpr uint8_t DIK_A = 0x1E;
inline constexpr uint8_t DIK_S = 0x1F;
inline constexpr uint8_t DIK_D = 0x20;
inline constexpr uint8_t DIK_F = 0x21;
inline constexpr uint8_t DIK_G = 0x22;
inline constexpr uint8_t DIK_H = 0x23;
inline constexpr uint8_t DIK_J = 0x24;
inline constexpr uint8_t DIK_K = 0x25;
inline constexpr uint8_t DIK_L = 0x26;
inline constexpr uint8_t DIK_SEMICOLON = 0x27;
inline constexpr uint8_t DIK_APOSTROPHE = 0x28;
inline constexpr uint8_t DIK_GRAVE = 0x29;
inline constexpr uint8_t DIK_LSHIFT = 0x2A;
inline constexpr uint8_t DIK_BACKSLASH = 0x2B;
inline constexpr uint8_t DIK_Z = 0x2C;
inline constexpr uint8_t DIK_X = 0x2D;
inline constexpr uint8_t DIK_C = 0x2E;
inline constexpr uint8_t DIK_V = 0x2F;
inline constexpr uint8_t DIK_B = 0x30;
inline constexpr uint8_t DIK_N = 0x31;
inline constexpr uint8_t DIK_M = 0x32;
inline constexpr uint8_t DIK_COMMA = 0x33;
inline constexpr uint8_t DIK_PERIOD = 0x34;
inline constexpr uint8_t DIK_SLASH = 0x35;
// Right Shift has a plain code of its own, whereas right Ctrl and right Alt are the left key's
// code plus 0x80.
inline constexpr uint8_t DIK_RSHIFT = 0x36;
inline constexpr uint8_t DIK_MULTIPLY = 0x37; // keypad *
inline constexpr uint8_t DIK_LMENU = 0x38;    // left Alt
inline constexpr uint8_t DIK_SPACE = 0x39;
inline constexpr uint8_t DIK_CAPITAL = 0x3A;
// F1 to F10 are 0x3A + n, so F10 is 0x44. The run ends there: 0x45 is Num Lock, and F11 and F13
// each start a new run further on.
inline constexpr uint8_t DIK_F1 = 0x3B;
inline constexpr uint8_t DIK_F2 = 0x3C;
inline constexpr uint8_t DIK_F3 = 0x3D;
inline constexpr uint8_t DIK_F4 = 0x3E;
inline constexpr uint8_t DIK_F5 = 0x3F;
inline constexpr uint8_t DIK_F6 = 0x40;
inline constexpr uint8_t DIK_F7 = 0x41;
inline constexpr uint8_t DIK_F8 = 0x42;
inline constexpr uint8_t DIK_F9 = 0x43;
inline constexpr uint8_t DIK_F10 = 0x44;
inline constexpr uint8_t DIK_NUMLOCK = 0x45;
inline constexpr uint8_t DIK_SCROLL = 0x46;
// The keypad is numbered by rows from the top, with minus and plus closing the first two. No
// single offset turns a code into its digit: 7 is 0x47 but 4 is 0x4B.
inline constexpr uint8_t DIK_NUMPAD7 = 0x47;
inline constexpr uint8_t DIK_NUMPAD8 = 0x48;
inline constexpr uint8_t DIK_NUMPAD9 = 0x49;
inline constexpr uint8_t DIK_SUBTRACT = 0x4A; // keypad -
inline constexpr uint8_t DIK_NUMPAD4 = 0x4B;
inline constexpr uint8_t DIK_NUMPAD5 = 0x4C;
inline constexpr uint8_t DIK_NUMPAD6 = 0x4D;
inline constexpr uint8_t DIK_ADD = 0x4E; // keypad +
inline constexpr uint8_t DIK_NUMPAD1 = 0x4F;
inline constexpr uint8_t DIK_NUMPAD2 = 0x50;
inline constexpr uint8_t DIK_NUMPAD3 = 0x51;
inline constexpr uint8_t DIK_NUMPAD0 = 0x52;
inline constexpr uint8_t DIK_DECIMAL = 0x53; // keypad .
inline constexpr uint8_t DIK_OEM_102 = 0x56; // the extra key beside left Shift
inline constexpr uint8_t DIK_F11 = 0x57;
inline constexpr uint8_t DIK_F12 = 0x58;
inline constexpr uint8_t DIK_F13 = 0x64;
inline constexpr uint8_t DIK_F14 = 0x65;
inline constexpr uint8_t DIK_F15 = 0x66;
inline constexpr uint8_t DIK_KANA = 0x70;
inline constexpr uint8_t DIK_ABNT_C1 = 0x73;
inline constexpr uint8_t DIK_CONVERT = 0x79;
inline constexpr uint8_t DIK_NOCONVERT = 0x7B;
inline constexpr uint8_t DIK_YEN = 0x7D;
inline constexpr uint8_t DIK_ABNT_C2 = 0x7E;
// Bit 7 is set from here on: 0x8D is DIK_EQUALS (0x0D) plus 0x80.
inline constexpr uint8_t DIK_NUMPADEQUALS = 0x8D;
inline constexpr uint8_t DIK_PREVTRACK = 0x90;
inline constexpr uint8_t DIK_AT = 0x91;
inline constexpr uint8_t DIK_COLON = 0x92;
inline constexpr uint8_t DIK_UNDERLINE = 0x93;
inline constexpr uint8_t DIK_KANJI = 0x94;
inline constexpr uint8_t DIK_STOP = 0x95;
inline constexpr uint8_t DIK_AX = 0x96;
inline constexpr uint8_t DIK_UNLABELED = 0x97;
inline constexpr uint8_t DIK_NEXTTRACK = 0x99;
// The main Enter key is 0x1C and this one 0x1C + 0x80 = 0x9C, so code that masks bit 7 off can't
// tell the two apart.
inline constexpr uint8_t DIK_NUMPADENTER = 0x9C;
inline constexpr uint8_t DIK_RCONTROL = 0x9D;
inline constexpr uint8_t DIK_MUTE = 0xA0;
inline constexpr uint8_t DIK_CALCULATOR = 0xA1;
inline constexpr uint8_t DIK_PLAYPAUSE = 0xA2;
inline constexpr uint8_t DIK_MEDIASTOP = 0xA4;
// Clearing bit 7 need not give a related key: 0xAE becomes 0x2E, which is DIK_C.
inline constexpr uint8_t DIK_VOLUMEDOWN = 0xAE;
inline constexpr uint8_t DIK_VOLUMEUP = 0xB0;
inline constexpr uint8_t DIK_WEBHOME = 0xB2;
inline constexpr uint8_t DIK_NUMPADCOMMA = 0xB3;
inline constexpr uint8_t DIK_DIVIDE = 0xB5; // keypad /
inline constexpr uint8_t DIK_SYSRQ = 0xB7;
inline constexpr uint8_t DIK_RMENU = 0xB8; // right Alt
inline constexpr uint8_t DIK_PAUSE = 0xC5;
// The cursor block repeats the keypad codes plus 0x80: Home is 0x47 + 0x80 = 0xC7, as on keypad 7,
// and Delete is 0x53 + 0x80 = 0xD3. The gaps at 0xCA, 0xCC and 0xCE fall where the keypad has
// minus, 5 and plus.
inline constexpr uint8_t DIK_HOME = 0xC7;
inline constexpr uint8_t DIK_UP = 0xC8;
inline constexpr uint8_t DIK_PRIOR = 0xC9; // Page Up
inline constexpr uint8_t DIK_LEFT = 0xCB;
inline constexpr uint8_t DIK_RIGHT = 0xCD;
inline constexpr uint8_t DIK_END = 0xCF;
inline constexpr uint8_t DIK_DOWN = 0xD0;
inline constexpr uint8_t DIK_NEXT = 0xD1; // Page Down
inline constexpr uint8_t DIK_INSERT = 0xD2;
inline constexpr uint8_t DIK_DELETE = 0xD3;
inline constexpr uint8_t DIK_LWIN = 0xDB;
inline constexpr uint8_t DIK_RWIN = 0xDC;
inline constexpr uint8_t DIK_APPS = 0xDD;
inline constexpr uint8_t DIK_POWER = 0xDE;
inline constexpr uint8_t DIK_SLEEP = 0xDF;
inline constexpr uint8_t DIK_WAKE = 0xE3;
inline constexpr uint8_t DIK_WEBSEARCH = 0xE5;
inline constexpr uint8_t DIK_WEBFAVORITES = 0xE6;
inline constexpr uint8_t DIK_WEBREFRESH = 0xE7;
inline constexpr uint8_t DIK_WEBSTOP = 0xE8;
inline constexpr uint8_t DIK_WEBFORWARD = 0xE9;
inline constexpr uint8_t DIK_WEBBACK = 0xEA;
inline constexpr uint8_t DIK_MYCOMPUTER = 0xEB;
inline constexpr uint8_t DIK_MAIL = 0xEC;
// The highest code, 237 in decimal: a table indexed by these codes needs at least 238 entries.
inline constexpr uint8_t DIK_MEDIASELECT = 0xED;

namespace Platform
{
// The key code of an SDL scan code (SDL_Scancode): the key at the same place
// on a PC keyboard, whatever the layout. 0 for a key without one.
TK_API uint8_t dikFromScancode(int scancode);
} // namespace Platform
