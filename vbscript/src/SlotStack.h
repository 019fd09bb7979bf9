#pragma once
// The slots (result, parameters, locals) of running procedures, kept in
// chunks of Variants used as a stack: a call takes its slots without
// allocating once the chunks are there, and a slot stays at its address
// while its call runs (ByRef arguments point at the caller's slots).
#include <cstddef>
#include <memory>
#include <vector>

#include "clavo/com/Variant.h"

namespace clavo::vbscript {

class SlotStack {
 public:
  // `count` Empty slots on top of the stack, until the scope ends (also on
  // errors); the values left in them are cleared then.
  class Scope {
   public:
    Scope(SlotStack& stack, std::size_t count)
        : stack_(stack), chunk_(stack.chunk_), top_(stack.top_), count_(count) {
      if (stack.top_ + count > stack.size_) [[unlikely]] stack.nextChunk(count);
      base_ = stack.base_ + stack.top_;
      stack.top_ += count;
    }
    ~Scope() {
      // Cleared while the slots are still taken: releasing an object may
      // run script code, which stacks its own slots above these.
      for (std::size_t i = count_; i-- > 0;) base_[i].clear();
      stack_.top_ = top_;
      if (stack_.chunk_ != chunk_) stack_.selectChunk(chunk_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    com::Variant* data() const { return base_; }
    com::Variant& operator[](std::size_t i) const { return base_[i]; }

   private:
    SlotStack& stack_;
    std::size_t chunk_, top_;  // where the stack stood before
    com::Variant* base_;
    std::size_t count_;
  };

 private:
  // Moves to the next chunk, made (or made larger) when it cannot hold
  // `count` slots; chunks below keep their slots where they are.
  void nextChunk(std::size_t count);
  void selectChunk(std::size_t index);

  static constexpr std::size_t kChunkSlots = 4096;
  struct Chunk {
    std::unique_ptr<com::Variant[]> slots;
    std::size_t size = 0;
  };
  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;            // the chunk in use (none yet: size_ 0)
  com::Variant* base_ = nullptr;     // its slots
  std::size_t size_ = 0;             // and their number
  std::size_t top_ = 0;              // slots taken in it
};

}  // namespace clavo::vbscript
