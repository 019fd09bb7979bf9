#pragma once
// The activations of running code: a frame per procedure call (or per run
// of top-level code, or of text given to Execute), each linked to its
// caller's, and the slot stack their variables live on.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Ast.h"
#include "Errors.h"
#include "SlotStack.h"
#include "clavo/com/Dispatch.h"

namespace clavo::vbscript {

class ScriptObject;

// Maximum depth of nested procedure calls before error 28.
inline constexpr int kMaxCallDepth = 10000;

// One activation of a procedure (or of a program's top-level code).
struct Frame {
  Procedure* proc = nullptr;  // nullptr: top-level code
  Frame* caller = nullptr;    // the frame that was current before this one
  com::Variant* slots = nullptr;  // on the slot stack
  std::size_t slotCount = 0;
  // Names assigned without Dim inside this call. They belong to this call
  // only and are looked up by name each time, so that a global or a host
  // variable that appears later is found by later calls. A deque keeps
  // references valid; made on first need.
  std::unique_ptr<std::deque<std::pair<std::u16string, com::Variant>>> implicitLocals;
  // For text that Execute runs inside a procedure, the procedure's frame,
  // whose variables it uses; null for a frame of its own variables.
  Frame* variables = nullptr;
  ScriptObject* me = nullptr;     // the object whose method runs
  com::ComPtr<com::IDispatch> meHold;  // keeps it alive while its method runs
  bool resumeNext = false;
  // An On Error statement ran in this frame: it handles its errors, and
  // Exit Sub or Exit Function clears Err.
  bool handlesErrors = false;
  bool explicitVars = false;
  std::uint32_t topTextId = 0;  // top-level code: the text it runs
  std::vector<com::Variant> withObjects;

  com::Variant& local(std::int32_t slot) { return slots[slot]; }
  // The text (Program::textId) whose code runs in this frame.
  std::uint32_t textId() const { return proc ? proc->textId : topTextId; }

  Frame& owner() { return variables ? *variables : *this; }
  com::Variant* findImplicit(const std::u16string& lowerName) {
    auto& names = owner().implicitLocals;
    if (!names) return nullptr;
    for (auto& [name, value] : *names)
      if (name == lowerName) return &value;
    return nullptr;
  }
  com::Variant* addImplicit(const std::u16string& lowerName) {
    auto& names = owner().implicitLocals;
    if (!names) names = std::make_unique<std::deque<std::pair<std::u16string, com::Variant>>>();
    names->emplace_back(lowerName, com::Variant());
    return &names->back().second;
  }
  // The variable a Dim or Const of this frame declares: a local of its
  // procedure, or one made for text run by Execute.
  com::Variant& declared(const std::u16string& lowerName) {
    std::int32_t slot = proc->findLocal(lowerName);
    if (slot >= 0) return local(slot);
    if (com::Variant* v = findImplicit(lowerName)) return *v;
    return *addImplicit(lowerName);
  }
};

class CallStack {
 public:
  // The frame of the code that runs innermost; null when no script runs.
  Frame* current() const { return frame_; }
  com::Variant& local(std::int32_t slot) const { return frame_->local(slot); }
  SlotStack& slots() { return slots_; }

  // A procedure's frame becomes the current one (error 28 past the
  // deepest nesting of calls); leave makes its caller's current again.
  void checkDepth() const {
    if (depth_ >= kMaxCallDepth) raise(kOutOfStack);
  }
  void enter(Frame& frame) {
    ++depth_;
    frame.caller = frame_;
    frame_ = &frame;
  }
  void leave() {
    --depth_;
    frame_ = frame_->caller;
  }

  // Makes a frame the current one until the scope ends, also on errors;
  // the frame keeps a link to its caller's.
  class Scope {
   public:
    Scope(CallStack& stack, Frame& frame) : stack_(stack), saved_(stack.frame_) {
      frame.caller = saved_;
      stack.frame_ = &frame;
    }
    ~Scope() { stack_.frame_ = saved_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CallStack& stack_;
    Frame* saved_;
  };

  // Every value the running frames hold: their variables and With objects.
  template <class F>
  void forEachValue(F&& f) const {
    for (const Frame* frame = frame_; frame; frame = frame->caller) {
      for (const com::Variant& v : frame->withObjects) f(v);
      if (frame->variables) continue;  // Execute's text: its procedure's variables come with that frame
      for (std::size_t i = 0; i < frame->slotCount; ++i) f(frame->slots[i]);
      if (frame->implicitLocals)
        for (const auto& entry : *frame->implicitLocals) f(entry.second);
    }
  }

 private:
  SlotStack slots_;
  Frame* frame_ = nullptr;
  int depth_ = 0;
};

}  // namespace clavo::vbscript
