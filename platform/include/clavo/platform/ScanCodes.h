#pragma once
// Scan codes of virtual keys on a US keyboard (set 1), the values a
// keystroke tree puts into wScan when it compiles.
#include <cstdint>

namespace clavo {

// The scan code of a virtual key without its E0 prefix, as the platform's
// virtual-key to scan-code mapping gives it: the left-hand key's code for
// keys that do not tell left from right. 0 for keys without a scan code and
// for values above 255.
uint16_t scanCodeOfVirtualKey(uint16_t virtualKey);

// The other way, for records that name a key by its scan code: the virtual
// key of a set-1 scan code, `extended` telling E0-prefixed codes (the
// navigation block, right Ctrl and Alt, keypad Enter and Divide) apart.
// Keypad codes without the prefix give the keypad digit keys. 0 when the
// code names no key.
uint8_t virtualKeyOfScanCode(uint16_t scanCode, bool extended);

}  // namespace clavo
