#pragma once
// What built-in functions and built-in objects (RegExp and its
// collections) reach of the interpreter that runs them.
#include <memory>
#include <string>
#include <string_view>

#include "InterpreterHost.h"
#include "RandomNumbers.h"
#include "RunBudget.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

class Interpreter;

// More script text, run by the interpreter for Eval, Execute and
// ExecuteGlobal, and GetRef's procedure references (see Interpreter).
class ScriptText {
 public:
  virtual com::Variant evalText(std::u16string_view text) = 0;
  virtual void executeText(std::u16string_view text, bool global) = 0;
  virtual com::Variant procedureRef(const std::u16string& name) = 0;

 protected:
  ~ScriptText() = default;
};

struct BuiltinContext {
  // The interpreter whose objects these are (compared, never called here).
  Interpreter& interpreter;
  InterpreterHost& host;
  RunBudget& budget;
  RandomNumbers& random;
  ScriptText& text;
  // What the objects made here hold to know whether the interpreter lives.
  std::weak_ptr<int> alive;
};

}  // namespace clavo::vbscript
