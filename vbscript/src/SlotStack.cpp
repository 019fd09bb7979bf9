/*
 * Moves the slot stack onto a further chunk when a call's slots do not fit: the next chunk is
 * reused if large enough, else replaced or appended, so lower chunks never move.
 */
#include "SlotStack.h"

#include <algorithm>

namespace clavo::vbscript {

void SlotStack::nextChunk(std::size_t count) {
  std::size_t next = chunks_.empty() ? 0 : chunk_ + 1;
  std::size_t size = std::max(kChunkSlots, count);
  if (next == chunks_.size()) chunks_.push_back(Chunk{std::make_unique<com::Variant[]>(size), size});
  else if (chunks_[next].size < count) chunks_[next] = Chunk{std::make_unique<com::Variant[]>(size), size};
  selectChunk(next);
  top_ = 0;
}

void SlotStack::selectChunk(std::size_t index) {
  chunk_ = index;
  base_ = chunks_[index].slots.get();
  size_ = chunks_[index].size;
}

}  // namespace clavo::vbscript
