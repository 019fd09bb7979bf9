/*
 * Stores the key pool's height as a DWORD value under the current user's Pos registry key. Read
 * returns nothing when the key or value is missing and caps the value at 10000. Write does nothing
 * until a height has been noted and stores a negative height as 0.
 */
#include "clavo/designer/editors/KeypoolHeight.h"

#include <algorithm>
#include <cstdint>

#include "clavo/platform/Registry.h"

namespace clavo::designer {

namespace {
constexpr const char* kPosKey = "\\Software\\Quillon\\PadForge\\Pos";
}

std::optional<int> KeypoolHeight::Read() const {
  RegKey key;
  if (registry_.openKey(RootKey::CurrentUser, kPosKey, KEY_READ, key) != RegResult::Success) return std::nullopt;
  if (const std::optional<uint32_t> height = key.readDword("KeypoolHeight"))
    return int(std::min<uint32_t>(*height, 10000));
  return std::nullopt;
}

void KeypoolHeight::Write() const {
  if (!noted_) return;
  RegKey key;
  if (registry_.createKey(RootKey::CurrentUser, kPosKey, KEY_ALL_ACCESS, key) != RegResult::Success) return;
  key.setDword("KeypoolHeight", uint32_t(std::max(0, *noted_)));
}

}  // namespace clavo::designer
