#pragma once
// One activation of a procedure (or of a program's top-level code).
#include <deque>
#include <vector>

#include "Interpreter.h"

namespace clavo::vbscript {

struct Interpreter::Frame {
  Procedure* proc = nullptr;  // nullptr: top-level code
  std::vector<Variant> slots;
  // Locals added at run time after this frame was made (implicit
  // declarations); a deque so references to them stay valid.
  std::deque<Variant> extras;
  bool resumeNext = false;
  bool explicitVars = false;
  std::vector<Variant> withObjects;

  Variant& local(std::int32_t slot) {
    std::size_t i = static_cast<std::size_t>(slot);
    if (i < slots.size()) return slots[i];
    i -= slots.size();
    while (extras.size() <= i) extras.emplace_back();
    return extras[i];
  }
};

}  // namespace clavo::vbscript
