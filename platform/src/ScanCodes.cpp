/*
 * Translates between virtual-key codes and keyboard scan codes through three lookup tables built
 * at compile time from one list of pairs. The forward table is indexed by virtual key. The two
 * reverse tables are indexed by scan code: one for codes sent without the E0 prefix and one for
 * codes sent with it, because the same code can name different keys depending on that prefix.
 * Every lookup yields 0 for a key or code that has no entry.
 */
#include "clavo/platform/ScanCodes.h"

#include <array>

#include "clavo/platform/VirtualKeys.h"

namespace clavo {

namespace {

// One virtual key and the scan code it sends, both held in single bytes.
struct ScanEntry {
  uint8_t virtualKey;
  uint8_t scanCode;
};

// US keyboard, set 1. Extended keys are listed with their code after the E0
// prefix, which the virtual-key mapping leaves out.
constexpr ScanEntry kScanCodes[] = {
    {VK_CANCEL, 0x46}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {VK_CLEAR, 0x4C}, {VK_RETURN, 0x1C},
    {VK_SHIFT, 0x2A}, {VK_CONTROL, 0x1D}, {VK_MENU, 0x38}, {VK_PAUSE, 0x45}, {VK_CAPITAL, 0x3A},
    {VK_ESCAPE, 0x01}, {VK_SPACE, 0x39},
    {VK_PRIOR, 0x49}, {VK_NEXT, 0x51}, {VK_END, 0x4F}, {VK_HOME, 0x47},
    {VK_LEFT, 0x4B}, {VK_UP, 0x48}, {VK_RIGHT, 0x4D}, {VK_DOWN, 0x50},
    {VK_SNAPSHOT, 0x54}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53},
    {'0', 0x0B}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05},
    {'5', 0x06}, {'6', 0x07}, {'7', 0x08}, {'8', 0x09}, {'9', 0x0A},
    {'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}, {'D', 0x20}, {'E', 0x12}, {'F', 0x21}, {'G', 0x22},
    {'H', 0x23}, {'I', 0x17}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {'M', 0x32}, {'N', 0x31},
    {'O', 0x18}, {'P', 0x19}, {'Q', 0x10}, {'R', 0x13}, {'S', 0x1F}, {'T', 0x14}, {'U', 0x16},
    {'V', 0x2F}, {'W', 0x11}, {'X', 0x2D}, {'Y', 0x15}, {'Z', 0x2C},
    {VK_LWIN, 0x5B}, {VK_RWIN, 0x5C}, {VK_APPS, 0x5D}, {VK_SLEEP, 0x5F},
    {VK_NUMPAD0, 0x52}, {VK_NUMPAD1, 0x4F}, {VK_NUMPAD2, 0x50}, {VK_NUMPAD3, 0x51},
    {VK_NUMPAD4, 0x4B}, {VK_NUMPAD5, 0x4C}, {VK_NUMPAD6, 0x4D}, {VK_NUMPAD7, 0x47},
    {VK_NUMPAD8, 0x48}, {VK_NUMPAD9, 0x49},
    {VK_MULTIPLY, 0x37}, {VK_ADD, 0x4E}, {VK_SUBTRACT, 0x4A}, {VK_DECIMAL, 0x53}, {VK_DIVIDE, 0x35},
    {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F}, {0x75, 0x40},
    {0x76, 0x41}, {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58},
    {0x7C, 0x64}, {0x7D, 0x65}, {0x7E, 0x66}, {0x7F, 0x67}, {0x80, 0x68}, {0x81, 0x69},
    {0x82, 0x6A}, {0x83, 0x6B}, {0x84, 0x6C}, {0x85, 0x6D}, {0x86, 0x6E}, {0x87, 0x76},
    {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46},
    {VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36}, {VK_LCONTROL, 0x1D}, {VK_RCONTROL, 0x1D},
    {VK_LMENU, 0x38}, {VK_RMENU, 0x38},
    {VK_BROWSER_BACK, 0x6A}, {VK_BROWSER_FORWARD, 0x69}, {VK_BROWSER_REFRESH, 0x67},
    {VK_BROWSER_STOP, 0x68}, {VK_BROWSER_SEARCH, 0x65}, {VK_BROWSER_FAVORITES, 0x66},
    {VK_BROWSER_HOME, 0x32}, {VK_VOLUME_MUTE, 0x20}, {VK_VOLUME_DOWN, 0x2E}, {VK_VOLUME_UP, 0x30},
    {VK_MEDIA_NEXT_TRACK, 0x19}, {VK_MEDIA_PREV_TRACK, 0x10}, {VK_MEDIA_STOP, 0x24},
    {VK_MEDIA_PLAY_PAUSE, 0x22}, {VK_LAUNCH_MAIL, 0x6C}, {VK_LAUNCH_MEDIA_SELECT, 0x6D},
    {VK_LAUNCH_APP1, 0x6B}, {VK_LAUNCH_APP2, 0x21},
    {VK_OEM_1, 0x27}, {VK_OEM_PLUS, 0x0D}, {VK_OEM_COMMA, 0x33}, {VK_OEM_MINUS, 0x0C},
    {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35}, {VK_OEM_3, 0x29}, {VK_OEM_4, 0x1A},
    {VK_OEM_5, 0x2B}, {VK_OEM_6, 0x1B}, {VK_OEM_7, 0x28}, {VK_OEM_102, 0x56},
};

// Indexes each listed scan code by its virtual key, so any key not in the list keeps 0.
constexpr std::array<uint8_t, 256> buildForward() {
  std::array<uint8_t, 256> table{};
  for (const ScanEntry& e : kScanCodes) table[e.virtualKey] = e.scanCode;
  return table;
}

constexpr std::array<uint8_t, 256> kForward = buildForward();

// Scan codes without the prefix name the main block and the keypad; with
// it, the navigation block, right-hand modifiers and media keys.
constexpr std::array<uint8_t, 128> buildReverse(bool extended) {
  std::array<uint8_t, 128> table{};
  // The main block first, so that codes shared with the keypad or the
  // navigation block are overwritten below by the key they really name.
  for (const ScanEntry& e : kScanCodes) {
    // Keys whose code follows the E0 prefix go only to the extended table, which keeps shared
    // codes apart: VK_DIVIDE and VK_OEM_2 are both listed as 0x35, so 0x35 reads as VK_DIVIDE with
    // the prefix and as VK_OEM_2 without it.
    bool isExtendedKey = (e.virtualKey >= VK_PRIOR && e.virtualKey <= VK_DELETE) ||
                         e.virtualKey == VK_DIVIDE || e.virtualKey == VK_RCONTROL ||
                         e.virtualKey == VK_RMENU || e.virtualKey == VK_LWIN ||
                         e.virtualKey == VK_RWIN || e.virtualKey == VK_APPS ||
                         e.virtualKey == VK_SLEEP || e.virtualKey == VK_CANCEL ||
                         (e.virtualKey >= VK_BROWSER_BACK && e.virtualKey <= VK_LAUNCH_APP2);
    // Shift, Control and Alt, generic or sided, stay out of the loop because the sides share
    // codes, such as 0x1D for VK_LCONTROL and VK_RCONTROL. Only the explicit assignments below
    // tell the sides apart.
    bool sided = e.virtualKey == VK_SHIFT || e.virtualKey == VK_CONTROL || e.virtualKey == VK_MENU ||
                 (e.virtualKey >= VK_LSHIFT && e.virtualKey <= VK_RMENU);
    // Clear is the keypad 5 key without Num Lock; the code names the digit.
    if (e.virtualKey == VK_CLEAR) continue;
    // Codes of 128 and above are dropped, and a code already taken keeps the first key listed for
    // it.
    if (isExtendedKey == extended && !sided && e.scanCode < 128 && table[e.scanCode] == 0)
      table[e.scanCode] = e.virtualKey;
  }
  // These assignments come after the loop and override whatever it stored. With the prefix, 0x1D
  // and 0x38 give the right-hand Control and Alt.
  if (extended) {
    table[0x1C] = VK_RETURN;  // keypad Enter
    table[0x1D] = VK_RCONTROL;
    table[0x38] = VK_RMENU;
    table[0x37] = VK_SNAPSHOT;  // Print Screen
  } else {
    // Without the prefix the sided codes name left-hand keys, except 0x36 for right Shift. 0x45
    // ends as VK_NUMLOCK even though VK_PAUSE is listed with that code.
    table[0x2A] = VK_LSHIFT;
    table[0x36] = VK_RSHIFT;
    table[0x1D] = VK_LCONTROL;
    table[0x38] = VK_LMENU;
    table[0x45] = VK_NUMLOCK;
    table[0x46] = VK_SCROLL;
    table[0x54] = VK_SNAPSHOT;  // Alt+SysRq
  }
  return table;
}

constexpr std::array<uint8_t, 128> kReversePlain = buildReverse(false);
constexpr std::array<uint8_t, 128> kReverseExtended = buildReverse(true);

}  // namespace

// Unlisted virtual keys and any of 256 or above give 0, and the result never exceeds one byte.
uint16_t scanCodeOfVirtualKey(uint16_t virtualKey) {
  return virtualKey < kForward.size() ? kForward[virtualKey] : 0;
}

// The caller states whether the E0 prefix came with the code, which picks the table. Codes of 128
// and above give 0.
uint8_t virtualKeyOfScanCode(uint16_t scanCode, bool extended) {
  if (scanCode >= 128) return 0;
  return extended ? kReverseExtended[scanCode] : kReversePlain[scanCode];
}

}  // namespace clavo
