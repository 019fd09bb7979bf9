/*
 * Gives the Windows virtual-key codes used here as one-byte constants, so keystroke code can
 * compare and store keys by name rather than by bare number.
 */
#pragma once
// Windows virtual-key codes, as keystroke trees and input records carry
// them. Letters and digits are their ASCII capitals ('A' = 0x41, '0' = 0x30).
#include <cstdint>

namespace clavo {

// Every code below is at most 0xFF, so a uint8_t holds any of them without narrowing, and a key
// without a constant here still fits the same type.
inline constexpr uint8_t VK_CANCEL = 0x03;
inline constexpr uint8_t VK_BACK = 0x08;
inline constexpr uint8_t VK_TAB = 0x09;
inline constexpr uint8_t VK_CLEAR = 0x0C;
inline constexpr uint8_t VK_RETURN = 0x0D;
// These three are the side-neutral modifier codes; the left and right ones at 0xA0..0xA5 are
// separate values, so a test against VK_SHIFT does not match VK_LSHIFT.
inline constexpr uint8_t VK_SHIFT = 0x10;
inline constexpr uint8_t VK_CONTROL = 0x11;
inline constexpr uint8_t VK_MENU = 0x12;
inline constexpr uint8_t VK_PAUSE = 0x13;
inline constexpr uint8_t VK_CAPITAL = 0x14;
inline constexpr uint8_t VK_ESCAPE = 0x1B;
// Equal to the ASCII space, like the letters and digits.
inline constexpr uint8_t VK_SPACE = 0x20;
inline constexpr uint8_t VK_PRIOR = 0x21;
inline constexpr uint8_t VK_NEXT = 0x22;
inline constexpr uint8_t VK_END = 0x23;
inline constexpr uint8_t VK_HOME = 0x24;
inline constexpr uint8_t VK_LEFT = 0x25;
inline constexpr uint8_t VK_UP = 0x26;
inline constexpr uint8_t VK_RIGHT = 0x27;
inline constexpr uint8_t VK_DOWN = 0x28;
inline constexpr uint8_t VK_SNAPSHOT = 0x2C;
inline constexpr uint8_t VK_INSERT = 0x2D;
inline constexpr uint8_t VK_DELETE = 0x2E;
inline constexpr uint8_t VK_LWIN = 0x5B;
inline constexpr uint8_t VK_RWIN = 0x5C;
inline constexpr uint8_t VK_APPS = 0x5D;
inline constexpr uint8_t VK_SLEEP = 0x5F;
// The keypad digits are consecutive: digit d is VK_NUMPAD0 + d, so 7 gives 0x60 + 7 = 0x67.
inline constexpr uint8_t VK_NUMPAD0 = 0x60;
inline constexpr uint8_t VK_NUMPAD1 = 0x61;
inline constexpr uint8_t VK_NUMPAD2 = 0x62;
inline constexpr uint8_t VK_NUMPAD3 = 0x63;
inline constexpr uint8_t VK_NUMPAD4 = 0x64;
inline constexpr uint8_t VK_NUMPAD5 = 0x65;
inline constexpr uint8_t VK_NUMPAD6 = 0x66;
inline constexpr uint8_t VK_NUMPAD7 = 0x67;
inline constexpr uint8_t VK_NUMPAD8 = 0x68;
inline constexpr uint8_t VK_NUMPAD9 = 0x69;
inline constexpr uint8_t VK_MULTIPLY = 0x6A;
inline constexpr uint8_t VK_ADD = 0x6B;
inline constexpr uint8_t VK_SEPARATOR = 0x6C;
inline constexpr uint8_t VK_SUBTRACT = 0x6D;
inline constexpr uint8_t VK_DECIMAL = 0x6E;
inline constexpr uint8_t VK_DIVIDE = 0x6F;
inline constexpr uint8_t VK_F1 = 0x70;   // F1..F24 are 0x70..0x87
// Fn is VK_F1 + n - 1: F12 is 0x70 + 11 = 0x7B, and F24 is 0x70 + 23 = 0x87, this constant.
inline constexpr uint8_t VK_F24 = 0x87;
inline constexpr uint8_t VK_NUMLOCK = 0x90;
inline constexpr uint8_t VK_SCROLL = 0x91;
// Left and right pairs alternate, left even and right odd, so code & ~1 gives the left one; (code
// - 0xA0) / 2 + VK_SHIFT gives the side-neutral code, for example 0xA3 gives 1 + 0x10 = 0x11,
// VK_CONTROL.
inline constexpr uint8_t VK_LSHIFT = 0xA0;
inline constexpr uint8_t VK_RSHIFT = 0xA1;
inline constexpr uint8_t VK_LCONTROL = 0xA2;
inline constexpr uint8_t VK_RCONTROL = 0xA3;
inline constexpr uint8_t VK_LMENU = 0xA4;
inline constexpr uint8_t VK_RMENU = 0xA5;
// The browser, volume, media and launch keys run without a gap from 0xA6 to 0xB7.
inline constexpr uint8_t VK_BROWSER_BACK = 0xA6;
inline constexpr uint8_t VK_BROWSER_FORWARD = 0xA7;
inline constexpr uint8_t VK_BROWSER_REFRESH = 0xA8;
inline constexpr uint8_t VK_BROWSER_STOP = 0xA9;
inline constexpr uint8_t VK_BROWSER_SEARCH = 0xAA;
inline constexpr uint8_t VK_BROWSER_FAVORITES = 0xAB;
inline constexpr uint8_t VK_BROWSER_HOME = 0xAC;
inline constexpr uint8_t VK_VOLUME_MUTE = 0xAD;
inline constexpr uint8_t VK_VOLUME_DOWN = 0xAE;
inline constexpr uint8_t VK_VOLUME_UP = 0xAF;
inline constexpr uint8_t VK_MEDIA_NEXT_TRACK = 0xB0;
inline constexpr uint8_t VK_MEDIA_PREV_TRACK = 0xB1;
inline constexpr uint8_t VK_MEDIA_STOP = 0xB2;
inline constexpr uint8_t VK_MEDIA_PLAY_PAUSE = 0xB3;
inline constexpr uint8_t VK_LAUNCH_MAIL = 0xB4;
inline constexpr uint8_t VK_LAUNCH_MEDIA_SELECT = 0xB5;
inline constexpr uint8_t VK_LAUNCH_APP1 = 0xB6;
inline constexpr uint8_t VK_LAUNCH_APP2 = 0xB7;
// The characters in these comments are the unshifted and shifted ones these keys carry on a US
// layout; other layouts put other characters on the same codes.
inline constexpr uint8_t VK_OEM_1 = 0xBA;       // ;:
inline constexpr uint8_t VK_OEM_PLUS = 0xBB;    // =+
inline constexpr uint8_t VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr uint8_t VK_OEM_MINUS = 0xBD;   // -_
inline constexpr uint8_t VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr uint8_t VK_OEM_2 = 0xBF;       // /?
inline constexpr uint8_t VK_OEM_3 = 0xC0;       // `~
// The OEM codes jump from 0xC0 to 0xDB; nothing between them is named here.
inline constexpr uint8_t VK_OEM_4 = 0xDB;       // [{
inline constexpr uint8_t VK_OEM_5 = 0xDC;       // \|
inline constexpr uint8_t VK_OEM_6 = 0xDD;       // ]}
inline constexpr uint8_t VK_OEM_7 = 0xDE;       // '"
inline constexpr uint8_t VK_OEM_102 = 0xE2;     // the extra key left of Z on 102-key keyboards

}  // namespace clavo
