#include <gtest/gtest.h>

#include "clavo/platform/ScanCodes.h"
#include "clavo/platform/VirtualKeys.h"
#include "clavo/x11/VirtualKeySyms.h"

using namespace clavo;
using namespace clavo::x11;

TEST(VirtualKeySyms, EveryKeyOfAUsKeyboardHasAKeysym) {
  for (int vk = 0; vk < 256; ++vk) {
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
  for (Case c : {Case{'a', 'a'}, Case{0xE9, 0xE9}, Case{0x20AC, 0x010020AC}, Case{0x1F600, 0x0101F600},
                 Case{'\r', 0xFF0D}, Case{'\t', 0xFF09}, Case{0x01, 0}, Case{0x85, 0}, Case{0xD800, 0},
                 Case{0x110000, 0}})
    EXPECT_EQ(keysymOfCodePoint(c.codePoint), c.keysym) << std::hex << c.codePoint;
}
