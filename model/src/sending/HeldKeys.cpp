/*
 * Keeps held keys in the order they were added, and rewrites numeric keypad records into the
 * navigation keys they share a key with.
 */
#include "clavo/model/sending/HeldKeys.h"

#include <algorithm>

#include "clavo/platform/VirtualKeys.h"

namespace clavo::model {

// Each digit maps through the table, so keypad 7 becomes Home, and the decimal key becomes Delete.
// Every other record is left as it was. Translated records lose the extended flag.
void translateNumPadInput(InputRecord& record) {
  // Indexed by the digit: 0 Insert, 1 End, 2 Down, 3 Next, 4 Left, 5 Clear,
  // 6 Right, 7 Home, 8 Up, 9 Prior.
  static constexpr uint8_t kDigitKeys[10] = {VK_INSERT, VK_END,   VK_DOWN, VK_NEXT, VK_LEFT,
                                             VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
  uint16_t to;
  if (record.wVk >= VK_NUMPAD0 && record.wVk <= VK_NUMPAD9)
    to = kDigitKeys[record.wVk - VK_NUMPAD0];
  else if (record.wVk == VK_DECIMAL)
    to = VK_DELETE;
  else
    return;
  record.wVk = to;
  record.dwFlags &= ~KEYEVENTF_EXTENDEDKEY;
}

std::vector<TqnKBKey*> HeldKeyList::keys() const {
  std::vector<TqnKBKey*> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.key);
  return out;
}

// Only the first entry for the key goes, so a key added twice stays held once. The removed entry
// comes back with its firstHalfDown state.
std::optional<HeldKeyList::Entry> HeldKeyList::removeFirst(const TqnKBKey* key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
  if (it == entries_.end()) return std::nullopt;
  Entry e = *it;
  entries_.erase(it);
  return e;
}

std::vector<HeldKeyList::Entry> HeldKeyList::takeAll() {
  std::vector<Entry> out = std::move(entries_);
  // The clear leaves the moved-from vector definitely empty.
  entries_.clear();
  return out;
}

}  // namespace clavo::model
