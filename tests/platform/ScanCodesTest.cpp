/*
 * Checks both directions of the mapping between virtual-key codes and set-one scan codes.
 * scanCodeOfVirtualKey gives a key's code, or 0 when it has none. virtualKeyOfScanCode takes a
 * code and whether the extended prefix came with it, and gives the key, or 0 when there is none.
 * The last test ties the two together by walking every key value below 256.
 */
#include <gtest/gtest.h>

#include "clavo/platform/ScanCodes.h"
#include "clavo/platform/VirtualKeys.h"

using namespace clavo;

TEST(ScanCodes, VirtualKeysGiveTheirUsSetOneCodes) {
  struct Case {
    uint16_t vk;
    uint16_t scan;
  };
  // Some keys share a code and differ only by the extended prefix; for example, VK_LEFT and
  // VK_NUMPAD4 both give 0x4B. Values above 0xFF give 0, like unassigned ones.
  const Case cases[] = {
      {'A', 0x1E},          {'Z', 0x2C},         {'0', 0x0B},           {'1', 0x02},
      {VK_RETURN, 0x1C},    {VK_SPACE, 0x39},    {VK_ESCAPE, 0x01},     {VK_BACK, 0x0E},
      {VK_SHIFT, 0x2A},     {VK_RSHIFT, 0x36},   {VK_RCONTROL, 0x1D},   {VK_RMENU, 0x38},
      {VK_LEFT, 0x4B},      {VK_NUMPAD4, 0x4B},  {VK_DELETE, 0x53},     {VK_DECIMAL, 0x53},
      {VK_DIVIDE, 0x35},    {VK_OEM_2, 0x35},    {VK_MULTIPLY, 0x37},   {VK_NUMLOCK, 0x45},
      {VK_F1, 0x3B},        {0x7A, 0x57},        {0x7B, 0x58},          {VK_F24, 0x76},
      {VK_LWIN, 0x5B},      {VK_APPS, 0x5D},     {VK_OEM_3, 0x29},      {VK_OEM_102, 0x56},
      {VK_VOLUME_UP, 0x30}, {VK_CLEAR, 0x4C},
      // No scan code: mouse buttons, unassigned codes, code units.
      {0x01, 0},            {0x07, 0},           {0xFF, 0},             {0x100, 0},    {0xFFFF, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scanCodeOfVirtualKey(c.vk), c.scan) << "vk " << c.vk;
}

TEST(ScanCodes, ScanCodesNameTheirKeysWithTheExtendedPrefixTellingBlocksApart) {
  struct Case {
    uint16_t scan;
    bool extended;
    uint8_t vk;
  };
  // The flag picks the block: 0x4B is VK_NUMPAD4 plain and VK_LEFT extended, while 0x1C is
  // VK_RETURN either way. Codes of 0x80 and above, and a code with the prefix folded into it such
  // as 0xE01D, give 0.
  const Case cases[] = {
      {0x1E, false, 'A'},          {0x4B, false, VK_NUMPAD4},  {0x4B, true, VK_LEFT},
      {0x4C, false, VK_NUMPAD5},   {0x53, false, VK_DECIMAL},  {0x53, true, VK_DELETE},
      {0x1C, false, VK_RETURN},    {0x1C, true, VK_RETURN},    {0x1D, false, VK_LCONTROL},
      {0x1D, true, VK_RCONTROL},   {0x38, true, VK_RMENU},     {0x36, false, VK_RSHIFT},
      {0x35, false, VK_OEM_2},     {0x35, true, VK_DIVIDE},    {0x45, false, VK_NUMLOCK},
      {0x37, true, VK_SNAPSHOT},   {0x5B, true, VK_LWIN},      {0x00, false, 0},
      {0x7F, true, 0},             {0x80, false, 0},           {0xE01D, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(virtualKeyOfScanCode(c.scan, c.extended), c.vk) << std::hex << c.scan << (c.extended ? " E0" : "");
}

TEST(ScanCodes, EveryKeyWithACodeIsFoundAgainByIt) {
  // Each code names a key that maps back to the same code in one of the two
  // blocks: catches codes typed twice for different keys.
  for (int vk = 0; vk < 256; ++vk) {
    uint16_t scan = scanCodeOfVirtualKey(static_cast<uint16_t>(vk));
    // A key without a code has nothing to look up, so it is skipped.
    if (scan == 0) continue;
    // A shared code passes if either block's key maps back to it: for VK_LEFT, 0x4B looks up
    // VK_NUMPAD4 plain, whose code is again 0x4B.
    uint8_t plain = virtualKeyOfScanCode(scan, false);
    uint8_t extended = virtualKeyOfScanCode(scan, true);
    EXPECT_TRUE((plain && scanCodeOfVirtualKey(plain) == scan) || (extended && scanCodeOfVirtualKey(extended) == scan))
        << "vk " << vk;
  }
}
