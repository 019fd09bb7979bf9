#include "SlotStack.h"

#include <algorithm>

namespace clavo::vbscript {

SlotStack::Scope::Scope(SlotStack& stack, std::size_t count)
    : stack_(stack), chunk_(stack.chunk_), top_(stack.top_), count_(count) {
  std::vector<Chunk>& chunks = stack.chunks_;
  if (chunks.empty()) chunks.push_back(Chunk{std::make_unique<com::Variant[]>(kChunkSlots), kChunkSlots});
  if (stack.top_ + count > chunks[stack.chunk_].size) {
    // The next chunk, made (or made larger) when needed; chunks below keep
    // their slots where they are.
    std::size_t next = stack.chunk_ + 1;
    std::size_t size = std::max(kChunkSlots, count);
    if (next == chunks.size()) chunks.push_back(Chunk{std::make_unique<com::Variant[]>(size), size});
    else if (chunks[next].size < count) chunks[next] = Chunk{std::make_unique<com::Variant[]>(size), size};
    stack.chunk_ = next;
    stack.top_ = 0;
  }
  base_ = chunks[stack.chunk_].slots.get() + stack.top_;
  stack.top_ += count;
}

SlotStack::Scope::~Scope() {
  // Cleared while the slots are still taken: releasing an object may run
  // script code, which stacks its own slots above these.
  for (std::size_t i = count_; i-- > 0;) base_[i].clear();
  stack_.chunk_ = chunk_;
  stack_.top_ = top_;
}

}  // namespace clavo::vbscript
