#pragma once
// One activation of a procedure (or of a program's top-level code).
#include <deque>
#include <memory>
#include <vector>

#include "Interpreter.h"

namespace clavo::vbscript {

struct Interpreter::Frame {
  Procedure* proc = nullptr;  // nullptr: top-level code
  Frame* caller = nullptr;    // the frame that was current before this one
  Variant* slots = nullptr;  // on the interpreter's slot stack
  std::size_t slotCount = 0;
  // Names assigned without Dim inside this call. They belong to this call
  // only and are looked up by name each time, so that a global or a host
  // variable that appears later is found by later calls. A deque keeps
  // references valid; made on first need.
  std::unique_ptr<std::deque<std::pair<std::u16string, Variant>>> implicitLocals;
  // For text that Execute runs inside a procedure, the procedure's frame,
  // whose variables it uses; null for a frame of its own variables.
  Frame* variables = nullptr;
  ScriptObject* me = nullptr;  // the object whose method runs
  ComPtr<IDispatch> meHold;    // keeps it alive while its method runs
  bool resumeNext = false;
  bool explicitVars = false;
  std::vector<Variant> withObjects;

  Variant& local(std::int32_t slot) { return slots[slot]; }

  Frame& owner() { return variables ? *variables : *this; }
  Variant* findImplicit(const std::u16string& lowerName) {
    auto& names = owner().implicitLocals;
    if (!names) return nullptr;
    for (auto& [name, value] : *names)
      if (name == lowerName) return &value;
    return nullptr;
  }
  Variant* addImplicit(const std::u16string& lowerName) {
    auto& names = owner().implicitLocals;
    if (!names) names = std::make_unique<std::deque<std::pair<std::u16string, Variant>>>();
    names->emplace_back(lowerName, Variant());
    return &names->back().second;
  }
  // The variable a Dim or Const of this frame declares: a local of its
  // procedure, or one made for text run by Execute.
  Variant& declared(const std::u16string& lowerName) {
    std::int32_t slot = proc->findLocal(lowerName);
    if (slot >= 0) return local(slot);
    if (Variant* v = findImplicit(lowerName)) return *v;
    return *addImplicit(lowerName);
  }
};

inline Variant& Interpreter::localSlot(std::int32_t slot) { return frame_->local(slot); }

inline Variant* Interpreter::variableSlot(Expr& nameExpr, bool create) {
  NameExpr& n = nameExpr.as<NameExpr>();
  if (n.cached == NameKind::Local) [[likely]] return &localSlot(n.slot);
  return resolveSlot(nameExpr, create);
}

}  // namespace clavo::vbscript
