#pragma once
// Hashing of names compared without regard to ASCII case (property and
// component names): a hash that agrees with sameText, and the hash and
// equality types that let a hash table of names be searched with a
// string_view in any case, without making an upper-case copy first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

// A case-insensitive hash index over a list of names held elsewhere: open
// addressing over a power-of-two number of slots, each a position in the
// list plus one, 0 for a free slot. Equal names are found in list order.
// A list of 65535 names or more is not indexed and is searched in order.
class NameSlots {
 public:
  template <class NameAt>
  void build(size_t count, NameAt nameAt) {
    slots_.clear();
    if (count == 0 || count >= UINT16_MAX) return;
    size_t size = 8;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, 0);
    for (size_t i = 0; i < count; ++i) {
      size_t at = sameTextHash(nameAt(i)) & (size - 1);
      while (slots_[at]) at = (at + 1) & (size - 1);
      slots_[at] = uint16_t(i + 1);
    }
  }

  // The position of `name` in the list of `count` names.
  template <class NameAt>
  std::optional<size_t> find(std::string_view name, size_t count, NameAt nameAt) const {
    if (slots_.empty()) {
      for (size_t i = 0; i < count; ++i)
        if (sameText(nameAt(i), name)) return i;
      return std::nullopt;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t at = sameTextHash(name) & mask; slots_[at]; at = (at + 1) & mask)
      if (sameText(nameAt(slots_[at] - 1u), name)) return slots_[at] - 1u;
    return std::nullopt;
  }

 private:
  std::vector<uint16_t> slots_;
};

}  // namespace clavo::model
