/*
 * Checks the tables between Windows virtual keys and X keysyms in both directions: code points to
 * Latin-1 or Unicode keysyms, keysyms and XKB key names back to a virtual key and extended flag,
 * and punctuation matched by its place on the keyboard.
 */
#include <gtest/gtest.h>

#include "clavo/platform/ScanCodes.h"
#include "clavo/platform/VirtualKeys.h"
#include "clavo/x11/VirtualKeySyms.h"

using namespace clavo;
using namespace clavo::x11;

TEST(VirtualKeySyms, EveryKeyOfAUsKeyboardHasAKeysym) {
  for (int vk = 0; vk < 256; ++vk) {
    // Virtual keys without a scan code are skipped, and each of the rest needs a keysym both plain
    // and extended.
    if (scanCodeOfVirtualKey(static_cast<uint16_t>(vk)) == 0) continue;
    EXPECT_NE(keysymsOfVirtualKey(static_cast<uint8_t>(vk), false).keysym, 0u) << "vk " << vk;
    EXPECT_NE(keysymsOfVirtualKey(static_cast<uint8_t>(vk), true).keysym, 0u) << "vk " << vk << " extended";
  }
}

TEST(VirtualKeySyms, CodePointsBecomeLatin1OrUnicodeKeysyms) {
  struct Case {
    uint32_t codePoint;
    unsigned long keysym;
  };
  // Latin-1 printables keep their value, and higher code points get 0x01000000 added, so 0x20AC
  // gives 0x010020AC. Carriage return and tab become their function keysyms, while control
  // characters, surrogates and values past 0x10FFFF give 0.
  for (Case c : {Case{'a', 'a'}, Case{0xE9, 0xE9}, Case{0x20AC, 0x010020AC}, Case{0x1F600, 0x0101F600},
                 Case{'\r', 0xFF0D}, Case{'\t', 0xFF09}, Case{0x01, 0}, Case{0x85, 0}, Case{0xD800, 0},
                 Case{0x110000, 0}})
    EXPECT_EQ(keysymOfCodePoint(c.codePoint), c.keysym) << std::hex << c.codePoint;
}

// Recording reads the table backwards: a physical key's keysym gives its
// virtual key and extended flag, and the forward lookup agrees.
TEST(VirtualKeySyms, KeysymsMapBackToTheirVirtualKeys) {
  struct Case {
    unsigned long keysym;
    uint8_t virtualKey;
    bool extended;
  };
  // Both cases of a letter give its capital virtual key. The cursor block's Left is extended and
  // the keypad's is not, while keypad Enter is extended.
  for (Case c : {Case{0xFFE1 /*Shift_L*/, VK_SHIFT, false}, Case{'a', 'A', false}, Case{'A', 'A', false},
                 Case{0xFFE4 /*Control_R*/, VK_CONTROL, true}, Case{0xFF51 /*Left*/, VK_LEFT, true},
                 Case{0xFF96 /*KP_Left*/, VK_LEFT, false}, Case{0xFF8D /*KP_Enter*/, VK_RETURN, true},
                 Case{0xFFC9 /*F12*/, 0x7B, false}, Case{0xFF61 /*Print*/, VK_SNAPSHOT, false}}) {
    const VirtualKeyOfKeysym back = virtualKeyOfKeysym(c.keysym);
    ASSERT_TRUE(back.found) << std::hex << c.keysym;
    EXPECT_EQ(back.virtualKey, c.virtualKey) << std::hex << c.keysym;
    EXPECT_EQ(back.extended, c.extended) << std::hex << c.keysym;
    // 'A' is left out of the round trip: it shares a virtual key with 'a', and the forward lookup
    // gives 'a'.
    if (c.keysym != 'A') EXPECT_EQ(keysymsOfVirtualKey(back.virtualKey, back.extended).keysym, c.keysym);
  }
  EXPECT_FALSE(virtualKeyOfKeysym(0x1234567).found);
}

// A punctuation key is read by its place whatever it types; letters, digits
// and keys of unknown place by their keysym.
TEST(VirtualKeySyms, RecordingReadsPunctuationKeysByTheirPlace) {
  struct Case {
    const char* keyName;
    unsigned long keysym;
    bool found;
    uint8_t virtualKey;
  };
  // The key name decides punctuation, so AD11 is VK_OEM_4 whatever it types and AB08 is
  // VK_OEM_COMMA though it types ';'. With no name, '[' is still found by its keysym and
  // udiaeresis is not. Letters go by keysym, so 'z' on AD06 is 'Z'.
  for (Case c : {Case{"AD11", 0xFC /*udiaeresis*/, true, VK_OEM_4}, Case{"AD11", '[', true, VK_OEM_4},
                 Case{"LSGT", '<', true, VK_OEM_102}, Case{"AB08", ';', true, VK_OEM_COMMA},
                 Case{"", '[', true, VK_OEM_4}, Case{"", 0xFC, false, 0}, Case{"AD06", 'z', true, 'Z'},
                 Case{"AC01", 'q', true, 'Q'}}) {
    const VirtualKeyOfKeysym back = virtualKeyOfKey(c.keyName, c.keysym);
    EXPECT_EQ(back.found, c.found) << c.keyName << " " << std::hex << c.keysym;
    if (c.found) {
      EXPECT_EQ(back.virtualKey, c.virtualKey) << c.keyName << " " << std::hex << c.keysym;
    }
  }
  // Sending presses each of them at the same place.
  for (uint8_t vk : {VK_OEM_1, VK_OEM_4, VK_OEM_7, VK_OEM_102}) {
    const VirtualKeySyms syms = keysymsOfVirtualKey(vk, false);
    EXPECT_TRUE(syms.byPlace) << int(vk);
    ASSERT_NE(syms.keyName, nullptr);
    // Keysym 0 leaves the key name alone to decide.
    EXPECT_EQ(virtualKeyOfKey(syms.keyName, 0).virtualKey, vk);
  }
  EXPECT_FALSE(keysymsOfVirtualKey('A', false).byPlace);
}
