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
    Scope(SlotStack& stack, std::size_t count);
    ~Scope();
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
  static constexpr std::size_t kChunkSlots = 4096;
  struct Chunk {
    std::unique_ptr<com::Variant[]> slots;
    std::size_t size = 0;
  };
  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;  // the chunk in use
  std::size_t top_ = 0;    // slots taken in it
};

}  // namespace clavo::vbscript
