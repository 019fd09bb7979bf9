#include "clavo/x11/VirtualKeySyms.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

#include "clavo/platform/VirtualKeys.h"

namespace clavo::x11 {

namespace {

// How a virtual key picks its X key: by its keysym (letters, digits and
// the named keys, wherever the layout puts them), or by its place on a US
// keyboard (the punctuation keys, whose character the layout decides).
enum class PickedBy { Keysym, Place };

struct Entry {
  uint8_t virtualKey;
  unsigned long plain;
  unsigned long extended;  // 0: the same as plain
  unsigned long fallback;
  const char* keyName;
  PickedBy pickedBy = PickedBy::Keysym;
};

constexpr Entry kEntries[] = {
    {VK_CANCEL, XK_Break, 0, XK_Cancel, nullptr},
    {VK_BACK, XK_BackSpace, 0, 0, "BKSP"},
    {VK_TAB, XK_Tab, 0, 0, "TAB"},
    // Clear is the keypad 5 key without Num Lock.
    {VK_CLEAR, XK_KP_Begin, XK_Clear, XK_Clear, nullptr},
    {VK_RETURN, XK_Return, XK_KP_Enter, 0, "RTRN"},
    {VK_SHIFT, XK_Shift_L, 0, 0, "LFSH"},
    {VK_CONTROL, XK_Control_L, XK_Control_R, 0, "LCTL"},
    {VK_MENU, XK_Alt_L, XK_Alt_R, XK_ISO_Level3_Shift, "LALT"},
    {VK_PAUSE, XK_Pause, 0, 0, nullptr},
    {VK_CAPITAL, XK_Caps_Lock, 0, 0, "CAPS"},
    {0x1C, XK_Henkan_Mode, 0, 0, nullptr},  // VK_CONVERT
    {0x1D, XK_Muhenkan, 0, 0, nullptr},     // VK_NONCONVERT
    {VK_ESCAPE, XK_Escape, 0, 0, "ESC"},
    {VK_SPACE, XK_space, 0, 0, "SPCE"},
    // The navigation block: without the extended flag, the keypad keys that
    // carry the same meaning when Num Lock is off.
    {VK_PRIOR, XK_KP_Prior, XK_Prior, 0, nullptr},
    {VK_NEXT, XK_KP_Next, XK_Next, 0, nullptr},
    {VK_END, XK_KP_End, XK_End, 0, nullptr},
    {VK_HOME, XK_KP_Home, XK_Home, 0, nullptr},
    {VK_LEFT, XK_KP_Left, XK_Left, 0, nullptr},
    {VK_UP, XK_KP_Up, XK_Up, 0, nullptr},
    {VK_RIGHT, XK_KP_Right, XK_Right, 0, nullptr},
    {VK_DOWN, XK_KP_Down, XK_Down, 0, nullptr},
    {0x29, XK_Select, 0, 0, nullptr},   // VK_SELECT
    // The Print Screen key records as SNAPSHOT: that row comes first.
    {VK_SNAPSHOT, XK_Print, 0, 0, nullptr},
    {0x2A, XK_Print, 0, 0, nullptr},    // VK_PRINT
    {0x2B, XK_Execute, 0, 0, nullptr},  // VK_EXECUTE
    {VK_INSERT, XK_KP_Insert, XK_Insert, 0, nullptr},
    {VK_DELETE, XK_KP_Delete, XK_Delete, 0, nullptr},
    {0x2F, XK_Help, 0, 0, nullptr},  // VK_HELP
    {'0', XK_0, 0, 0, "AE10"}, {'1', XK_1, 0, 0, "AE01"}, {'2', XK_2, 0, 0, "AE02"},
    {'3', XK_3, 0, 0, "AE03"}, {'4', XK_4, 0, 0, "AE04"}, {'5', XK_5, 0, 0, "AE05"},
    {'6', XK_6, 0, 0, "AE06"}, {'7', XK_7, 0, 0, "AE07"}, {'8', XK_8, 0, 0, "AE08"},
    {'9', XK_9, 0, 0, "AE09"},
    {'A', XK_a, 0, 0, "AC01"}, {'B', XK_b, 0, 0, "AB05"}, {'C', XK_c, 0, 0, "AB03"},
    {'D', XK_d, 0, 0, "AC03"}, {'E', XK_e, 0, 0, "AD03"}, {'F', XK_f, 0, 0, "AC04"},
    {'G', XK_g, 0, 0, "AC05"}, {'H', XK_h, 0, 0, "AC06"}, {'I', XK_i, 0, 0, "AD08"},
    {'J', XK_j, 0, 0, "AC07"}, {'K', XK_k, 0, 0, "AC08"}, {'L', XK_l, 0, 0, "AC09"},
    {'M', XK_m, 0, 0, "AB07"}, {'N', XK_n, 0, 0, "AB06"}, {'O', XK_o, 0, 0, "AD09"},
    {'P', XK_p, 0, 0, "AD10"}, {'Q', XK_q, 0, 0, "AD01"}, {'R', XK_r, 0, 0, "AD04"},
    {'S', XK_s, 0, 0, "AC02"}, {'T', XK_t, 0, 0, "AD05"}, {'U', XK_u, 0, 0, "AD07"},
    {'V', XK_v, 0, 0, "AB04"}, {'W', XK_w, 0, 0, "AD02"}, {'X', XK_x, 0, 0, "AB02"},
    {'Y', XK_y, 0, 0, "AD06"}, {'Z', XK_z, 0, 0, "AB01"},
    {VK_LWIN, XK_Super_L, 0, 0, "LWIN"},
    {VK_RWIN, XK_Super_R, 0, XK_Super_L, "RWIN"},
    {VK_APPS, XK_Menu, 0, 0, "COMP"},
    {VK_SLEEP, XF86XK_Sleep, 0, 0, nullptr},
    {VK_NUMPAD0, XK_KP_0, 0, 0, nullptr}, {VK_NUMPAD1, XK_KP_1, 0, 0, nullptr},
    {VK_NUMPAD2, XK_KP_2, 0, 0, nullptr}, {VK_NUMPAD3, XK_KP_3, 0, 0, nullptr},
    {VK_NUMPAD4, XK_KP_4, 0, 0, nullptr}, {VK_NUMPAD5, XK_KP_5, 0, 0, nullptr},
    {VK_NUMPAD6, XK_KP_6, 0, 0, nullptr}, {VK_NUMPAD7, XK_KP_7, 0, 0, nullptr},
    {VK_NUMPAD8, XK_KP_8, 0, 0, nullptr}, {VK_NUMPAD9, XK_KP_9, 0, 0, nullptr},
    {VK_MULTIPLY, XK_KP_Multiply, 0, 0, nullptr},
    {VK_ADD, XK_KP_Add, 0, 0, nullptr},
    {VK_SEPARATOR, XK_KP_Separator, 0, XK_KP_Decimal, nullptr},
    {VK_SUBTRACT, XK_KP_Subtract, 0, 0, nullptr},
    {VK_DECIMAL, XK_KP_Decimal, 0, XK_KP_Separator, nullptr},
    {VK_DIVIDE, XK_KP_Divide, 0, 0, nullptr},
    {VK_NUMLOCK, XK_Num_Lock, 0, 0, nullptr},
    {VK_SCROLL, XK_Scroll_Lock, 0, 0, nullptr},
    {VK_LSHIFT, XK_Shift_L, 0, 0, "LFSH"},
    {VK_RSHIFT, XK_Shift_R, 0, XK_Shift_L, "RTSH"},
    {VK_LCONTROL, XK_Control_L, 0, 0, "LCTL"},
    {VK_RCONTROL, XK_Control_R, 0, XK_Control_L, "RCTL"},
    {VK_LMENU, XK_Alt_L, 0, 0, "LALT"},
    // The right Alt key is AltGr in many layouts.
    {VK_RMENU, XK_Alt_R, 0, XK_ISO_Level3_Shift, "RALT"},
    {VK_BROWSER_BACK, XF86XK_Back, 0, 0, nullptr},
    {VK_BROWSER_FORWARD, XF86XK_Forward, 0, 0, nullptr},
    {VK_BROWSER_REFRESH, XF86XK_Refresh, 0, XF86XK_Reload, nullptr},
    {VK_BROWSER_STOP, XF86XK_Stop, 0, 0, nullptr},
    {VK_BROWSER_SEARCH, XF86XK_Search, 0, 0, nullptr},
    {VK_BROWSER_FAVORITES, XF86XK_Favorites, 0, 0, nullptr},
    {VK_BROWSER_HOME, XF86XK_HomePage, 0, 0, nullptr},
    {VK_VOLUME_MUTE, XF86XK_AudioMute, 0, 0, nullptr},
    {VK_VOLUME_DOWN, XF86XK_AudioLowerVolume, 0, 0, nullptr},
    {VK_VOLUME_UP, XF86XK_AudioRaiseVolume, 0, 0, nullptr},
    {VK_MEDIA_NEXT_TRACK, XF86XK_AudioNext, 0, 0, nullptr},
    {VK_MEDIA_PREV_TRACK, XF86XK_AudioPrev, 0, 0, nullptr},
    {VK_MEDIA_STOP, XF86XK_AudioStop, 0, 0, nullptr},
    {VK_MEDIA_PLAY_PAUSE, XF86XK_AudioPlay, 0, XF86XK_AudioPause, nullptr},
    {VK_LAUNCH_MAIL, XF86XK_Mail, 0, 0, nullptr},
    {VK_LAUNCH_MEDIA_SELECT, XF86XK_AudioMedia, 0, 0, nullptr},
    {VK_LAUNCH_APP1, XF86XK_MyComputer, 0, XF86XK_Launch0, nullptr},
    {VK_LAUNCH_APP2, XF86XK_Calculator, 0, XF86XK_Launch1, nullptr},
    {VK_OEM_1, XK_semicolon, 0, 0, "AC10", PickedBy::Place},
    {VK_OEM_PLUS, XK_equal, 0, 0, "AE12", PickedBy::Place},
    {VK_OEM_COMMA, XK_comma, 0, 0, "AB08", PickedBy::Place},
    {VK_OEM_MINUS, XK_minus, 0, 0, "AE11", PickedBy::Place},
    {VK_OEM_PERIOD, XK_period, 0, 0, "AB09", PickedBy::Place},
    {VK_OEM_2, XK_slash, 0, 0, "AB10", PickedBy::Place},
    {VK_OEM_3, XK_grave, 0, 0, "TLDE", PickedBy::Place},
    {VK_OEM_4, XK_bracketleft, 0, 0, "AD11", PickedBy::Place},
    {VK_OEM_5, XK_backslash, 0, 0, "BKSL", PickedBy::Place},
    {VK_OEM_6, XK_bracketright, 0, 0, "AD12", PickedBy::Place},
    {VK_OEM_7, XK_apostrophe, 0, 0, "AC11", PickedBy::Place},
    {VK_OEM_102, XK_less, 0, XK_backslash, "LSGT", PickedBy::Place},
    {0xFE, XK_Clear, 0, 0, nullptr},  // VK_OEM_CLEAR
};

constexpr std::array<const Entry*, 256> buildIndex() {
  std::array<const Entry*, 256> index{};
  for (const Entry& e : kEntries) index[e.virtualKey] = &e;
  return index;
}

constexpr std::array<const Entry*, 256> kIndex = buildIndex();

}  // namespace

VirtualKeySyms keysymsOfVirtualKey(uint8_t virtualKey, bool extended) {
  VirtualKeySyms syms;
  if (virtualKey >= VK_F1 && virtualKey <= VK_F24) {
    syms.keysym = XK_F1 + (virtualKey - VK_F1);
    return syms;
  }
  const Entry* e = kIndex[virtualKey];
  if (!e) return syms;
  syms.keysym = extended && e->extended ? e->extended : e->plain;
  syms.fallback = e->fallback;
  syms.keyName = e->keyName;
  syms.byPlace = e->pickedBy == PickedBy::Place;
  // An extended key has no US position of its own to fall back to.
  if (extended && e->extended) syms.keyName = nullptr;
  return syms;
}

VirtualKeyOfKeysym virtualKeyOfKeysym(unsigned long keysym) {
  if (keysym >= XK_A && keysym <= XK_Z) keysym += XK_a - XK_A;
  if (keysym >= XK_F1 && keysym <= XK_F24) return {true, uint8_t(VK_F1 + (keysym - XK_F1)), false};
  for (const Entry& e : kEntries) {
    if (e.plain == keysym) return {true, e.virtualKey, false};
    if (e.extended == keysym) return {true, e.virtualKey, true};
  }
  return {};
}

VirtualKeyOfKeysym virtualKeyOfKey(std::string_view keyName, unsigned long keysym) {
  if (!keyName.empty())
    for (const Entry& e : kEntries)
      if (e.pickedBy == PickedBy::Place && keyName == e.keyName) return {true, e.virtualKey, false};
  return virtualKeyOfKeysym(keysym);
}

bool isKeypadKeysym(unsigned long keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_Equal; }

unsigned long keysymOfCodePoint(uint32_t codePoint) {
  switch (codePoint) {
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0A:
    case 0x0D: return XK_Return;
    case 0x1B: return XK_Escape;
    case 0x7F: return XK_Delete;
    default: break;
  }
  if (codePoint < 0x20 || (codePoint >= 0x80 && codePoint < 0xA0)) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  if (codePoint > 0x10FFFF) return 0;
  if (codePoint < 0x100) return codePoint;
  return 0x01000000 | codePoint;
}

}  // namespace clavo::x11
