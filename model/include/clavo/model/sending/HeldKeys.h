#pragma once
// The keyboard's latched shift-type keys and the pieces one click's input
// batch is built from.
#include <optional>
#include <span>
#include <vector>

#include "clavo/platform/InputRecord.h"

namespace clavo::model {

class TqnKBKey;

// A compiled tree's first half (records 0 .. L/2 - 1: the presses down to
// the innermost node) and second half (the rest: the releases).
inline std::span<const InputRecord> firstHalfOf(const InputRecords& records) {
  return std::span<const InputRecord>(records).first(records.size() / 2);
}
inline std::span<const InputRecord> secondHalfOf(const InputRecords& records) {
  return std::span<const InputRecord>(records).subspan(records.size() / 2);
}

// With Num Lock off the numeric-pad digits and decimal key act as the
// navigation keys printed on them: such a record gets that key instead,
// without the extended flag. Every other record stays as it is.
void translateNumPadInput(InputRecord& record);

// Latched keys in latch order, not owned (a key leaves the list when it is
// destroyed). Each entry remembers whether a held-keys press batch sent its
// first half, so that its second half is owed.
class HeldKeyList {
 public:
  struct Entry {
    TqnKBKey* key = nullptr;
    bool firstHalfDown = false;
  };

  bool empty() const { return entries_.empty(); }
  int count() const { return int(entries_.size()); }
  std::vector<Entry>& entries() { return entries_; }
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<TqnKBKey*> keys() const;

  // No duplicate check: a key is appended only when it becomes latched.
  void append(TqnKBKey* key) { entries_.push_back({key, false}); }
  // Removes the key's first entry and returns it; nothing when absent.
  std::optional<Entry> removeFirst(const TqnKBKey* key);
  std::vector<Entry> takeAll();

 private:
  std::vector<Entry> entries_;
};

}  // namespace clavo::model
