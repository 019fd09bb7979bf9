/*
 * Turns a keystroke node tree into a flat list of input records, and tells which virtual keys
 * count as extended.
 */
#include "clavo/model/sending/KeystrokeCompiler.h"

#include <vector>

#include "clavo/platform/ScanCodes.h"

namespace clavo::model {

// A code unit goes out as a Unicode character in wScan with wVk 0. Any other node sends its
// virtual key with the matching scan code. Press and release both carry the node's extended flag.
InputRecord keystrokeRecord(const TqnKBKeyNode& node, bool keyUp) {
  InputRecord r;
  r.type = INPUT_KEYBOARD;
  r.dwFlags = keyUp ? KEYEVENTF_KEYUP : 0;
  if (node.Extended()) r.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  if (node.IsCodeUnit()) {
    r.wVk = 0;
    r.wScan = node.VirtualKey();
    r.dwFlags |= KEYEVENTF_UNICODE;
  } else {
    r.wVk = node.VirtualKey();
    r.wScan = scanCodeOfVirtualKey(node.VirtualKey());
  }
  return r;
}

// Walks depth first with a stack of pressed nodes. For A with child B and next C, the output is A
// down, B down, B up, A up, C down, C up.
InputRecords compileKeystrokes(const TqnKBKeyNode* first) {
  InputRecords records;
  std::vector<const TqnKBKeyNode*> down;  // pressed, release still due
  const TqnKBKeyNode* node = first;
  for (;;) {
    while (node) {
      records.push_back(keystrokeRecord(*node, false));
      down.push_back(node);
      node = node->Child();
    }
    if (down.empty()) break;
    const TqnKBKeyNode* done = down.back();
    down.pop_back();
    records.push_back(keystrokeRecord(*done, true));
    node = done->Next();
  }
  return records;
}

// True only for the codes listed here. Callers pass the low byte of a virtual key.
bool isExtendedVirtualKey(uint8_t vk) {
  return (vk >= 0x21 && vk <= 0x28) || (vk >= 0x2C && vk <= 0x2E) || vk == 0x6F || vk == 0x90 || vk == 0xA3 ||
         vk == 0xA5;
}

}  // namespace clavo::model
