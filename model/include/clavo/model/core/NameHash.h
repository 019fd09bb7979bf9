#pragma once
// Hashing of names compared without regard to ASCII case (property and
// component names): a hash that agrees with sameText, and the hash and
// equality types that let a hash table of names be searched with a
// string_view in any case, without making an upper-case copy first.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "clavo/platform/CodePage.h"

namespace clavo::model {

// FNV-1a over the name with letters folded as sameText folds them.
inline uint32_t sameTextHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ uint8_t(asciiUpper(c))) * 16777619u;
  return h;
}

struct SameTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return sameTextHash(name); }
};

struct SameTextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return sameText(a, b); }
};

}  // namespace clavo::model
