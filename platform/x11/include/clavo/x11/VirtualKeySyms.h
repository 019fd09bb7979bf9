#pragma once
// Which X key a Windows virtual key stands for.
#include <cstdint>
#include <string_view>

namespace clavo::x11 {

struct VirtualKeySyms {
  // The keysym to look for in the current layout, then a second choice (for
  // example AltGr when a layout has no right Alt); 0 when there is none.
  unsigned long keysym = 0;
  unsigned long fallback = 0;
  // The XKB name of the key at the virtual key's US position ("AC01" for A),
  // used when the current layout has neither keysym (non-Latin layouts put
  // their own letters there, as the virtual keys of those layouts do); null
  // for keys outside the typing block.
  const char* keyName = nullptr;
  // The layout decides the key's character (the punctuation keys): the key
  // at keyName's place is pressed when the layout has one there, so that
  // Shift and AltGr pick its levels as on the physical keyboard; the
  // keysyms serve only a layout without a key at that place.
  bool byPlace = false;
};

// The keysyms of a virtual key; `extended` tells the right-hand Ctrl and
// Alt, keypad Enter and the navigation block from the keypad keys that share
// their virtual keys. A virtual key with no X counterpart gives keysym 0.
VirtualKeySyms keysymsOfVirtualKey(uint8_t virtualKey, bool extended);

// The table read the other way: the virtual key and extended flag a keysym
// of a physical key stands for (letters in either case), the first row in
// table order winning (Shift_L gives SHIFT, not LSHIFT). Found false for
// keysyms the table lacks.
struct VirtualKeyOfKeysym {
  bool found = false;
  uint8_t virtualKey = 0;
  bool extended = false;
};
VirtualKeyOfKeysym virtualKeyOfKeysym(unsigned long keysym);

// The virtual key a physical key stands for, as recording reads it: the key
// at a punctuation key's US place (its XKB name, "AD11") is that virtual key
// whatever the layout puts there, as sending presses it there; any other
// key, or one whose name is not known (empty), goes by its keysym.
VirtualKeyOfKeysym virtualKeyOfKey(std::string_view keyName, unsigned long keysym);

// Whether a keysym lives on the keypad, where Num Lock picks between the
// digit and the navigation meaning of a key.
bool isKeypadKeysym(unsigned long keysym);

// The keysym of a Unicode code point: Latin-1 characters have their own
// keysyms, a few control characters name their keys, everything else uses
// the Unicode keysym range. 0 for characters that cannot be typed.
unsigned long keysymOfCodePoint(uint32_t codePoint);

}  // namespace clavo::x11
