#pragma once
// One activation of a procedure (or of a program's top-level code).
#include <deque>
#include <memory>
#include <vector>

#include "Interpreter.h"

namespace clavo::vbscript {

struct Interpreter::Frame {
  Procedure* proc = nullptr;  // nullptr: top-level code
  std::vector<Variant> slots;
  // Locals added at run time after this frame was made (implicit
  // declarations); a deque so references to them stay valid, made on
  // first need because most frames never have any.
  std::unique_ptr<std::deque<Variant>> extras;
  bool resumeNext = false;
  bool explicitVars = false;
  std::vector<Variant> withObjects;

  Variant& local(std::int32_t slot) {
    std::size_t i = static_cast<std::size_t>(slot);
    if (i < slots.size()) [[likely]] return slots[i];
    return extra(i - slots.size());
  }
  Variant& extra(std::size_t i) {
    if (!extras) extras = std::make_unique<std::deque<Variant>>();
    while (extras->size() <= i) extras->emplace_back();
    return (*extras)[i];
  }
};

}  // namespace clavo::vbscript
